import { useEffect, useMemo, useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { useSearchParams } from 'react-router';
import { useAuthStore } from '../../../../lib/session/authStore';
import { isAdministrator } from '../../../../lib/session/navigationProfile';
import { allIndustries, installRows, rankPacks, type Pack } from '../../api/workspacePacks';
import { ActivePacks } from './ActivePacks';
import { CustomPackEditor } from './CustomPackEditor';
import { PackCard } from './PackCard';
import { PackConfigWizard } from './PackConfigWizard';
import { PackInstallDrawer } from './PackInstallDrawer';
import { usePackInstall } from './usePackInstall';
import { usePackOps } from './usePackOps';
import { usePacksData } from './usePacksData';

export default function WorkspacePacksPage(): ReactElement {
  const { t } = useTranslation();
  // Installing, re-checking and the credential wizard are for administrators: the server
  // refuses them to anyone else, so they are not offered (nor re-run on window focus).
  const admin = useAuthStore((state) => isAdministrator(state.user?.roles));
  const data = usePacksData();
  const ops = usePackOps(data.reload);
  const install = usePackInstall();
  const [params, setParams] = useSearchParams();
  const [query, setQuery] = useState('');
  const [industry, setIndustry] = useState('');
  // The drawer opens for a picked pack, or once for the pack named by ?openDrawer=.
  const [picked, setPicked] = useState<Pack | null | undefined>(undefined);
  const [linked] = useState(() => params.get('openDrawer'));
  const [wizard, setWizard] = useState(false);
  const [editing, setEditing] = useState<Pack | null | undefined>(undefined);
  const all = useMemo(() => [...data.catalog, ...data.custom], [data.catalog, data.custom]);
  const linkedPack = linked ? all.find((p) => p.id === linked) : undefined;
  const drawer = !admin ? null : picked === undefined ? (linkedPack ?? null) : picked;
  const setDrawer = setPicked;
  const { run } = install;
  useEffect(() => {
    if (!params.has('openDrawer') || data.loading) return;
    const copy = new URLSearchParams(params);
    copy.delete('openDrawer');
    setParams(copy, { replace: true });
    if (linkedPack && admin) void run(linkedPack, false);
  }, [params, data.loading, setParams, run, linkedPack, admin]);

  if (data.loading)
    return <p className="p-6 text-sm text-slate-400">{t('packs.loading', 'Loading packs…')}</p>;
  if (data.disabled)
    return (
      <div className="p-6" role="status">
        <h1 className="text-lg font-semibold">
          {t('packs.disabled.title', 'Workspace Packs not enabled on this Orvex instance')}
        </h1>
        <p className="text-sm text-slate-400">
          {t(
            'packs.disabled.body',
            'Ask your admin to enable Workspace Packs in OrvexApplication. Once the new endpoints are wired the page will work without a UI redeploy.',
          )}
        </p>
      </div>
    );
  if (data.error)
    return (
      <div className="p-6" role="alert">
        <h1 className="text-lg font-semibold">
          {t('packs.loadFailed', 'Could not load workspace')}
        </h1>
        <p className="text-sm">{data.error}</p>
        <button type="button" className="underline" onClick={data.reload}>
          {t('plugins.retry', 'Retry')}
        </button>
      </div>
    );
  const installAndOpen = (pack: Pack): void => {
    setDrawer(pack);
    void run(pack, true);
  };
  const card = (pack: Pack, reasons: string[]): ReactElement => (
    <PackCard
      key={pack.id}
      pack={pack}
      reasons={reasons}
      active={data.state.active.includes(pack.id)}
      result={install.results[pack.id]}
      busy={ops.busy || install.busy}
      onAdd={() => ops.add(pack)}
      {...(admin ? { onInstall: () => installAndOpen(pack) } : {})}
      {...(pack.custom
        ? { onEdit: () => setEditing(pack), onDelete: () => ops.remove_custom(pack) }
        : {})}
    />
  );
  const input = 'rounded border border-slate-700 bg-slate-900 px-2 py-1 text-sm';
  return (
    <div className="space-y-5 p-6">
      <header>
        <h1 className="text-xl font-semibold">{t('packs.title', 'Workspace Packs')}</h1>
        <p className="text-sm text-slate-400">
          {t(
            'packs.intro',
            'Packs are workspace lenses — adding one focuses the studio palette on its plugins. Removing it un-filters, it never uninstalls. Pipelines keep working either way.',
          )}
        </p>
      </header>
      {!admin && (
        <p role="note" className="rounded border border-slate-800 p-3 text-sm text-slate-400">
          {t(
            'packs.adminOnly',
            'Installing plugins and setting their credentials needs an administrator. You can still add packs to your workspace and build custom packs.',
          )}
        </p>
      )}
      <ActivePacks
        state={data.state}
        packs={all}
        busy={ops.busy}
        onAdd={ops.add}
        onRemove={ops.remove}
      />
      <div className="flex flex-wrap gap-2">
        <input
          type="search"
          className={`${input} w-72`}
          value={query}
          onChange={(e) => setQuery(e.target.value)}
          aria-label={t('packs.search', 'Search by pack, plugin, or tag…')}
          placeholder={t('packs.search', 'Search by pack, plugin, or tag…')}
        />
        <select
          className={input}
          value={industry}
          onChange={(e) => setIndustry(e.target.value)}
          aria-label={t('packs.industry', 'Industry')}
        >
          <option value="">{t('packs.allIndustries', 'All industries')}</option>
          {allIndustries(all).map((i) => (
            <option key={i} value={i}>
              {i}
            </option>
          ))}
        </select>
        <button
          type="button"
          className="text-sm underline"
          onClick={() => {
            setQuery('');
            setIndustry('');
          }}
        >
          {t('packs.clear', 'Clear')}
        </button>
      </div>
      <section id="available" className="space-y-2">
        <h2 className="font-semibold">{t('packs.available', 'Available packs')}</h2>
        <div className="grid gap-3 md:grid-cols-2">
          {rankPacks(data.catalog, query, industry).map((r) => card(r.pack, r.reasons))}
        </div>
      </section>
      <section className="space-y-2">
        <div className="flex items-center gap-2">
          <h2 className="font-semibold">{t('packs.customTitle', 'Custom packs')}</h2>
          <button
            type="button"
            className="rounded border border-slate-700 px-2 py-0.5 text-xs"
            onClick={() => setEditing(null)}
          >
            {t('packs.editor.createTitle', 'Create custom pack')}
          </button>
        </div>
        <div className="grid gap-3 md:grid-cols-2">
          {rankPacks(data.custom, query, industry).map((r) => card(r.pack, r.reasons))}
        </div>
      </section>
      {drawer && (
        <PackInstallDrawer
          pack={drawer}
          result={install.results[drawer.id]}
          onRefresh={() => void run(drawer, false)}
          onConfigure={() => setWizard(true)}
          onClose={() => setDrawer(null)}
        />
      )}
      {drawer && wizard && (
        <PackConfigWizard
          pack={drawer}
          rows={installRows(drawer, install.results[drawer.id])}
          onRetest={async () => {
            await run(drawer, false);
          }}
          onClose={() => {
            setWizard(false);
            void run(drawer, false);
          }}
        />
      )}
      {editing !== undefined && (
        <CustomPackEditor
          pack={editing}
          industries={allIndustries(all)}
          onClose={() => setEditing(undefined)}
          onSaved={() => {
            setEditing(undefined);
            data.reload();
          }}
        />
      )}
    </div>
  );
}
