import { useEffect, useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Modal } from '../../../../shared/ui/Modal';
import {
  fetchInstalledPlugins,
  searchable,
  pluginName,
  type InstalledPlugin,
} from '../../api/mcpPlugins';
import { matchesPluginSearch } from '../../model/pluginSearch';
import { createCustomPack, updateCustomPack, type Pack } from '../../api/workspacePacks';

const DEFAULT_INDUSTRIES = [
  'General',
  'Productivity',
  'Sales',
  'Marketing',
  'SaaS',
  'Finance',
  'Healthcare',
  'Legal',
  'DevOps',
  'Education',
  'Creator',
  'E-commerce',
];

interface Props {
  pack: Pack | null;
  industries: string[];
  onSaved: () => void;
  onClose: () => void;
}

export function CustomPackEditor({ pack, industries, onSaved, onClose }: Props): ReactElement {
  const { t } = useTranslation();
  const [name, setName] = useState(pack?.name ?? '');
  const [description, setDescription] = useState(pack?.description ?? '');
  const [chosenIndustries, setChosenIndustries] = useState<string[]>(pack?.industries ?? []);
  const [picked, setPicked] = useState<{ pluginId: string; displayName: string }[]>(
    (pack?.plugins ?? []).map((p) => ({
      pluginId: p.pluginId,
      displayName: p.displayName || p.pluginId,
    })),
  );
  const [installed, setInstalled] = useState<InstalledPlugin[]>([]);
  const [search, setSearch] = useState('');
  const [error, setError] = useState('');
  useEffect(() => {
    fetchInstalledPlugins()
      .then(setInstalled)
      .catch(() => setInstalled([]));
  }, []);
  const choices = industries.length > 0 ? industries : DEFAULT_INDUSTRIES;
  const available = installed.filter(
    (p) =>
      !picked.some((x) => x.pluginId === p.pluginId) && matchesPluginSearch(searchable(p), search),
  );
  const save = async (): Promise<void> => {
    if (name.trim() === '')
      return setError(t('packs.editor.nameRequired', 'Pack name is required.'));
    if (picked.length === 0)
      return setError(t('packs.editor.pickOne', 'Pick at least one plugin before saving.'));
    const input = {
      name: name.trim(),
      ...(description.trim() ? { description: description.trim() } : {}),
      ...(chosenIndustries.length > 0 ? { industries: chosenIndustries } : {}),
      plugins: picked,
    };
    try {
      if (pack) await updateCustomPack(pack.id, input);
      else await createCustomPack(input);
      onSaved();
    } catch (e) {
      setError(
        (e instanceof Error && e.message) || t('packs.editor.failed', 'Failed to save pack'),
      );
    }
  };
  const input = 'w-full rounded border border-slate-700 bg-slate-900 px-2 py-1 text-sm';
  return (
    <Modal
      title={
        pack
          ? t('packs.editor.editTitle', 'Edit custom pack')
          : t('packs.editor.createTitle', 'Create custom pack')
      }
      onClose={onClose}
      wide
    >
      <div className="space-y-3">
        <label className="block text-sm">
          {t('packs.editor.name', 'Pack name')}{' '}
          <span className="text-xs text-slate-400">{name.length}/80</span>
          <input
            className={input}
            maxLength={80}
            value={name}
            onChange={(e) => setName(e.target.value)}
          />
        </label>
        <label className="block text-sm">
          {t('packs.editor.description', 'Description (optional)')}{' '}
          <span className="text-xs text-slate-400">{description.length}/256</span>
          <textarea
            className={input}
            maxLength={256}
            value={description}
            onChange={(e) => setDescription(e.target.value)}
          />
        </label>
        <fieldset className="text-sm">
          <legend>{t('packs.editor.industries', 'Industries (optional)')}</legend>
          <div className="flex flex-wrap gap-1">
            {choices.map((ind) => {
              const on = chosenIndustries.includes(ind);
              return (
                <button
                  key={ind}
                  type="button"
                  aria-pressed={on}
                  className={`rounded-full border px-2 text-xs ${on ? 'border-sky-500' : 'border-slate-700'}`}
                  onClick={() =>
                    setChosenIndustries(
                      on ? chosenIndustries.filter((i) => i !== ind) : [...chosenIndustries, ind],
                    )
                  }
                >
                  {ind}
                </button>
              );
            })}
          </div>
        </fieldset>
        <div className="grid grid-cols-2 gap-3 text-sm">
          <div>
            <h4 className="font-semibold">{t('packs.editor.available', 'Available')}</h4>
            <input
              className={input}
              type="search"
              aria-label={t('packs.editor.search', 'Search installed plugins')}
              value={search}
              onChange={(e) => setSearch(e.target.value)}
            />
            <ul className="max-h-48 overflow-y-auto">
              {available.map((p) => (
                <li key={p.pluginId}>
                  <button
                    type="button"
                    className="w-full text-left hover:bg-slate-800"
                    onClick={() =>
                      setPicked([...picked, { pluginId: p.pluginId, displayName: pluginName(p) }])
                    }
                  >
                    + {pluginName(p)}
                  </button>
                </li>
              ))}
            </ul>
          </div>
          <div>
            <h4 className="font-semibold">
              {t('packs.editor.inPack', 'In pack ({{count}})', { count: picked.length })}
            </h4>
            <ul className="max-h-48 overflow-y-auto">
              {picked.map((p) => (
                <li key={p.pluginId}>
                  <button
                    type="button"
                    className="w-full text-left hover:bg-slate-800"
                    onClick={() => setPicked(picked.filter((x) => x.pluginId !== p.pluginId))}
                  >
                    − {p.displayName}
                  </button>
                </li>
              ))}
            </ul>
          </div>
        </div>
        {error && (
          <p role="alert" className="text-sm text-rose-300">
            {error}
          </p>
        )}
        <button
          type="button"
          className="rounded bg-sky-700 px-3 py-1 text-sm"
          onClick={() => void save()}
        >
          {pack ? t('packs.editor.save', 'Save') : t('packs.editor.create', 'Create pack')}
        </button>
      </div>
    </Modal>
  );
}
