import { useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import {
  entryKey,
  filterEntries,
  type CatalogEntry,
  type ShownEntry,
} from '../model/connectorCatalog';
import { Modal } from '../../../shared/ui/Modal';
import { ConnectorPickerSection } from './ConnectorPickerSection';
import { useConnectorCatalog } from './useConnectorCatalog';
import { messageText } from '../../../lib/message';

interface Props {
  onAdd: (picked: ShownEntry[]) => void;
  onClose: () => void;
}

/** "Choose connectors": tick sources and sinks from the catalogue and hand them to the canvas. */
export function ConnectorPicker({ onAdd, onClose }: Props): ReactElement {
  const { t } = useTranslation();
  const catalog = useConnectorCatalog();
  const [query, setQuery] = useState('');
  const [picked, setPicked] = useState<ReadonlySet<string>>(new Set());
  const show = (list: CatalogEntry[]): ShownEntry[] =>
    list.map((entry) => ({
      entry,
      label: messageText(t, entry.label),
      description: messageText(t, entry.description),
    }));
  const sources = show(catalog.sources);
  const sinks = show(catalog.sinks);
  const chosen = [...sources, ...sinks].filter((row) => picked.has(entryKey(row.entry)));
  const empty = !catalog.loading && sources.length + sinks.length === 0;

  const onToggle = (key: string): void =>
    setPicked((prev) => {
      const next = new Set(prev);
      if (!next.delete(key)) next.add(key);
      return next;
    });

  return (
    <Modal title={t('connectors.picker.title', 'Choose connectors')} onClose={onClose} wide>
      {catalog.usingStaticFallback ? (
        <p
          role="status"
          className="mb-3 rounded-md border border-amber-600/50 bg-amber-500/10 p-2 text-xs text-amber-200"
        >
          {t(
            'connectors.picker.fallback',
            "Showing the UI's built-in catalog — couldn't reach the server's live connector list. The picks below will still deploy if the server actually has them registered.",
          )}
        </p>
      ) : null}
      {catalog.error ? (
        <p role="alert" className="mb-3 text-xs text-rose-300">
          {catalog.error}
        </p>
      ) : null}
      <input
        type="search"
        value={query}
        onChange={(e) => setQuery(e.target.value)}
        placeholder={t('connectors.picker.filter', 'Filter by name or description…')}
        aria-label={t('connectors.picker.filter', 'Filter by name or description…')}
        className="mb-3 w-full rounded-md border border-slate-700 bg-slate-800 px-2 py-1 text-sm text-slate-100"
      />
      {catalog.loading ? (
        <p className="text-sm text-slate-400">
          {t('connectors.picker.loading', 'Loading connectors…')}
        </p>
      ) : empty ? (
        <p className="text-sm text-slate-300">
          {t(
            'connectors.picker.noConnectors',
            'No connectors registered on this Orvex server. Check the boot log for `Sink runtime wired` and `Source runtime wired`.',
          )}
        </p>
      ) : (
        <>
          <ConnectorPickerSection
            id="connector-sources"
            title={t('connectors.picker.sources', 'Sources')}
            subtitle={t('connectors.picker.sourcesHint', 'Where data comes from')}
            rows={filterEntries(sources, query)}
            total={sources.length}
            query={query}
            picked={picked}
            onToggle={onToggle}
          />
          <ConnectorPickerSection
            id="connector-sinks"
            title={t('connectors.picker.sinks', 'Sinks')}
            subtitle={t('connectors.picker.sinksHint', 'Where results go')}
            rows={filterEntries(sinks, query)}
            total={sinks.length}
            query={query}
            picked={picked}
            onToggle={onToggle}
          />
        </>
      )}
      <div className="mt-4 flex justify-end gap-2">
        <button
          type="button"
          onClick={onClose}
          className="rounded px-3 py-1.5 text-sm text-slate-300 hover:bg-slate-800"
        >
          {t('connectors.picker.cancel', 'Cancel')}
        </button>
        <button
          type="button"
          disabled={chosen.length === 0}
          onClick={() => onAdd(chosen)}
          className="rounded bg-indigo-600 px-3 py-1.5 text-sm text-white hover:bg-indigo-600 disabled:opacity-40"
        >
          {t('connectors.picker.add', 'Add {{count}} selected', { count: chosen.length })}
        </button>
      </div>
    </Modal>
  );
}
