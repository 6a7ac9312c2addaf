import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { Pack, WorkspacePackState } from '../../api/workspacePacks';

interface Props {
  state: WorkspacePackState;
  packs: Pack[];
  busy: boolean;
  onAdd: (pack: Pack) => void;
  onRemove: (pack: Pack) => void;
}

export function ActivePacks({ state, packs, busy, onAdd, onRemove }: Props): ReactElement {
  const { t } = useTranslation();
  const find = (id: string): Pack | undefined => packs.find((p) => p.id === id);
  const recent = state.history.slice(0, 10);
  return (
    <section className="space-y-2" data-testid="active-packs">
      <h2 className="font-semibold">
        {t('packs.active.title', 'Active packs ({{count}})', { count: state.active.length })}
      </h2>
      {state.active.length === 0 ? (
        <div className="text-sm text-slate-400">
          <p>
            {t(
              'packs.active.none',
              'Your workspace is unfiltered — every installed plugin shows in the studio palette. Add a pack below to focus.',
            )}
          </p>
          <a href="#available" className="text-sky-400 underline">
            {t('packs.active.browse', 'Browse packs')}
          </a>
        </div>
      ) : (
        <div className="grid gap-2 md:grid-cols-2">
          {state.active.map((id) => {
            const pack = find(id) ?? { id, name: id };
            return (
              <article
                key={id}
                aria-label={pack.name}
                className="rounded border border-emerald-800 p-3"
              >
                <div className="flex items-center gap-2">
                  <h3 className="font-semibold">{pack.name}</h3>
                  <span className="text-xs text-emerald-300">
                    {t('packs.active.badge', 'Active')}
                  </span>
                </div>
                {pack.description && <p className="text-sm text-slate-400">{pack.description}</p>}
                <p className="text-xs">
                  {t('packs.pluginCount', '{{count}} plugin(s)', {
                    count: (pack.plugins ?? []).length,
                  })}
                </p>
                <button
                  type="button"
                  disabled={busy}
                  className="mt-1 rounded border border-slate-700 px-2 py-0.5 text-xs"
                  onClick={() => onRemove(pack)}
                >
                  {t('packs.active.remove', 'Remove from workspace')}
                </button>
              </article>
            );
          })}
        </div>
      )}
      {recent.length > 0 && (
        <div className="flex flex-wrap items-center gap-1 text-xs">
          <span className="text-slate-400">{t('packs.recent.title', 'Recently used')}</span>
          {recent.map((entry) => {
            const pack = find(entry.packId);
            const active = state.active.includes(entry.packId);
            return (
              <button
                key={entry.packId}
                type="button"
                disabled={busy || active || !pack}
                title={
                  active
                    ? t('packs.recent.already', 'Already in workspace')
                    : t('packs.recent.addBack', 'Add back to workspace')
                }
                className="rounded-full border border-slate-700 px-2 disabled:opacity-50"
                onClick={() => pack && onAdd(pack)}
              >
                {pack?.name ?? entry.packId}
                {active && ` · ${t('packs.active.badge', 'Active')}`}
              </button>
            );
          })}
        </div>
      )}
    </section>
  );
}
