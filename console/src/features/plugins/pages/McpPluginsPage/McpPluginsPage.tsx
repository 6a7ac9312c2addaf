import { useDeferredValue, useEffect, useMemo, useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Link, useLocation, useSearchParams } from 'react-router';
import { ArrowLeft, RefreshCw } from 'lucide-react';
import type { InstalledPlugin } from '../../api/mcpPlugins';
import { BulkBar } from './BulkBar';
import { PluginDetail } from './PluginDetail';
import { PluginFilters } from './PluginFilters';
import { PluginRows } from './PluginRows';
import {
  buildRows,
  filterPlugins,
  statusCounts,
  type GroupKey,
  type SortKey,
  type StatusFilter,
} from './pluginListModel';
import { usePluginActions } from './usePluginActions';
import { usePluginsData } from './usePluginsData';
import { useFocusParam } from './useFocusParam';

const STATUSES: StatusFilter[] = ['all', 'connected', 'needs-config', 'failed'];

export default function McpPluginsPage(): ReactElement {
  const { t } = useTranslation();
  const { plugins, packs, loading, error, reload } = usePluginsData();
  const actions = usePluginActions(reload);
  const [params, setParams] = useSearchParams();
  const location = useLocation();
  const [query, setQuery] = useState('');
  const deferred = useDeferredValue(query);
  const filterParam = params.get('filter') as StatusFilter | null;
  const status: StatusFilter = filterParam && STATUSES.includes(filterParam) ? filterParam : 'all';
  const [sort, setSort] = useState<SortKey>('name');
  const [group, setGroup] = useState<GroupKey>('pack');
  const [collapsed, setCollapsed] = useState<Set<string>>(new Set());
  const [selected, setSelected] = useState<Set<string>>(new Set());
  const [open, setOpen] = useState<InstalledPlugin | null>(null);
  const highlighted = useFocusParam(params.get('focus'), setQuery);
  useEffect(() => {
    if (location.hash === '#installed' && !loading)
      document.getElementById('installed')?.scrollIntoView?.();
  }, [location.hash, loading]);

  const shown = useMemo(
    () => filterPlugins(plugins, deferred, status),
    [plugins, deferred, status],
  );
  const rows = useMemo(
    () => buildRows(shown, { sort, group: group === 'none' ? 'none' : group, packs, collapsed }),
    [shown, sort, group, packs, collapsed],
  );
  const setStatus = (next: StatusFilter): void => {
    const copy = new URLSearchParams(params);
    if (next === 'all') copy.delete('filter');
    else copy.set('filter', next);
    setParams(copy, { replace: true });
  };
  const toggle = (set: Set<string>, key: string): Set<string> => {
    const copy = new Set(set);
    if (copy.has(key)) copy.delete(key);
    else copy.add(key);
    return copy;
  };
  const chosen = plugins.filter((p) => selected.has(p.pluginId));
  const current = open ? (plugins.find((p) => p.pluginId === open.pluginId) ?? null) : null;

  return (
    <div className="space-y-4 p-6">
      <header className="flex items-center gap-3">
        <Link to="/settings" aria-label={t('plugins.back', 'Back to settings')}>
          <ArrowLeft size={18} />
        </Link>
        <h1 className="text-xl font-semibold">{t('plugins.title', 'MCP Plugins')}</h1>
      </header>
      <section id="installed" className="space-y-3">
        <div className="flex items-center gap-2">
          <h2 className="font-semibold">{t('plugins.installed.title', 'Installed plugins')}</h2>
          <span className="text-sm text-slate-400">
            {t('plugins.installed.count', '({{count}} installed)', { count: plugins.length })}
          </span>
          <button
            type="button"
            onClick={reload}
            className="ml-auto flex items-center gap-1 text-sm"
          >
            <RefreshCw size={14} /> {t('plugins.refresh', 'Refresh')}
          </button>
        </div>
        {loading && (
          <p className="text-sm text-slate-400">{t('plugins.loading', 'Loading plugins…')}</p>
        )}
        {error && (
          <div role="alert" className="text-sm text-rose-300">
            {error}{' '}
            <button type="button" className="underline" onClick={reload}>
              {t('plugins.retry', 'Retry')}
            </button>
          </div>
        )}
        {!loading && !error && plugins.length === 0 && (
          <div className="rounded border border-slate-800 p-6 text-center">
            <p>{t('plugins.empty', "You haven't installed any MCP plugins yet.")}</p>
            <Link to="/pipelines/workspace" className="text-sky-400 underline">
              {t('plugins.emptyAction', 'Install your first pack')}
            </Link>
          </div>
        )}
        {!error && plugins.length > 0 && (
          <>
            <PluginFilters
              query={query}
              onQuery={setQuery}
              status={status}
              onStatus={setStatus}
              counts={statusCounts(plugins)}
              sort={sort}
              onSort={setSort}
              group={group}
              onGroup={setGroup}
            />
            <p className="text-xs text-slate-400">
              {t('plugins.showing', 'Showing {{shown}} of {{total}}', {
                shown: shown.length,
                total: plugins.length,
              })}
            </p>
            {chosen.length > 0 && (
              <BulkBar chosen={chosen} actions={actions} onClear={() => setSelected(new Set())} />
            )}
            {current && (
              <PluginDetail plugin={current} actions={actions} onClose={() => setOpen(null)} />
            )}
            {shown.length === 0 ? (
              <div className="text-sm text-slate-400">
                {deferred.trim()
                  ? t('plugins.noMatchQuery', "No plugins match '{{query}}'", {
                      query: deferred.trim(),
                    })
                  : t('plugins.noMatchFilter', 'No plugins match the current filter.')}{' '}
                <button
                  type="button"
                  className="underline"
                  onClick={() => {
                    setQuery('');
                    setStatus('all');
                  }}
                >
                  {t('plugins.clearFilters', 'Clear filters')}
                </button>
              </div>
            ) : (
              <PluginRows
                rows={rows}
                selected={selected}
                highlighted={highlighted}
                collapsed={collapsed}
                onToggleGroup={(label) => setCollapsed((c) => toggle(c, label))}
                onToggleSelect={(id) => setSelected((s) => toggle(s, id))}
                onOpen={setOpen}
              />
            )}
          </>
        )}
      </section>
    </div>
  );
}
