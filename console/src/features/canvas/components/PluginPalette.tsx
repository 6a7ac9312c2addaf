import { useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';
import type { DragPayload } from '../model/paletteItems';
import { filterPlugins, groupPlugins, type InstalledPlugin } from '../model/pluginGroups';
import { PaletteItemRow, PaletteList } from './PaletteItemRow';
import { usePluginCatalog } from './usePluginCatalog';

type OnAdd = (payload: DragPayload) => void;

function PluginRows({
  plugins,
  onAdd,
}: {
  plugins: readonly InstalledPlugin[];
  onAdd: OnAdd;
}): ReactElement {
  return (
    <PaletteList>
      {plugins.map((p) => (
        <PaletteItemRow
          key={p.pluginId}
          testId={`palette-plugin-${p.pluginId}`}
          payload={{
            type: 'plugin',
            subType: 'mcp',
            label: p.displayName,
            pluginId: p.pluginId,
            description: p.description,
          }}
          title={p.displayName}
          subtitle={p.description || p.pluginId}
          onAdd={onAdd}
        />
      ))}
    </PaletteList>
  );
}

function Empty({ text }: { text: string }): ReactElement {
  return <p className="text-xs text-slate-400">{text}</p>;
}

function FlatPlugins({
  installed,
  query,
  onAdd,
}: {
  installed: InstalledPlugin[];
  query: string;
  onAdd: OnAdd;
}): ReactElement {
  const { t } = useTranslation();
  const shown = filterPlugins(installed, query);
  return (
    <>
      {installed.length === 0 ? (
        <Empty text={t('canvas.plugins.noneInstalled', 'No MCP plugins installed yet.')} />
      ) : shown.length === 0 ? (
        <Empty text={t('canvas.plugins.noMatch', 'No plugins match.')} />
      ) : (
        <PluginRows plugins={shown} onAdd={onAdd} />
      )}
      <Link to="/pipelines/workspace" className="text-xs text-indigo-300 hover:underline">
        {t('canvas.plugins.focusWithPack', 'Focus with a pack →')}
      </Link>
    </>
  );
}

/** Installed plugins: flat, or grouped by the workspace's active packs. */
export function PluginPalette({ onAdd }: { onAdd: OnAdd }): ReactElement {
  const { t } = useTranslation();
  const catalog = usePluginCatalog();
  const [query, setQuery] = useState('');
  const [searchAll, setSearchAll] = useState(false);
  if (catalog.loading) return <Empty text={t('canvas.plugins.loading', 'Loading plugins…')} />;
  const withPacks = catalog.activeIds.length > 0;
  const groups = groupPlugins(
    catalog.packs,
    catalog.activeIds,
    catalog.installed,
    query,
    searchAll,
  );
  const searchingInactive = searchAll && query.trim() !== '';
  return (
    <div className="flex flex-col gap-1">
      {withPacks ? (
        <div className="flex items-center justify-between text-xs text-slate-400">
          <span>
            {t('canvas.plugins.workspaceHeader', 'Workspace: {{count}} pack(s) active ({{ids}})', {
              count: catalog.activeIds.length,
              ids: catalog.activeIds.join(', '),
            })}
          </span>
          {catalog.packsAvailable ? (
            <Link to="/pipelines/workspace" className="text-indigo-300 hover:underline">
              {t('canvas.plugins.manage', 'Manage')}
            </Link>
          ) : null}
        </div>
      ) : null}
      <input
        type="search"
        value={query}
        onChange={(e) => setQuery(e.target.value)}
        placeholder={t('canvas.plugins.search', 'Search plugins…')}
        aria-label={t('canvas.plugins.search', 'Search plugins…')}
        className="rounded border border-slate-700 bg-slate-900 px-2 py-1 text-xs text-slate-100"
      />
      {withPacks ? (
        <>
          <label className="flex items-center gap-1 text-xs text-slate-400">
            <input
              type="checkbox"
              checked={searchAll}
              onChange={(e) => setSearchAll(e.target.checked)}
            />
            {t('canvas.plugins.searchAll', 'Search all installed plugins')}
          </label>
          {groups.active.map((g) => (
            <details key={g.pack.id} open className="rounded border border-slate-800 p-1">
              <summary className="cursor-pointer text-xs text-slate-300">{g.pack.name}</summary>
              {g.plugins.length > 0 ? (
                <PluginRows plugins={g.plugins} onAdd={onAdd} />
              ) : g.installedCount === 0 ? (
                <Empty
                  text={t(
                    'canvas.plugins.noneFromPack',
                    'No installed plugins from this pack yet.',
                  )}
                />
              ) : (
                <Empty text={t('canvas.plugins.noMatchInPack', 'No matches in this pack.')} />
              )}
            </details>
          ))}
          <details
            key={searchingInactive ? 'open' : 'closed'}
            open={searchingInactive}
            className="rounded border border-slate-800 p-1"
          >
            <summary className="cursor-pointer text-xs text-slate-300">
              {t('canvas.plugins.inactive', 'Plugins from inactive packs')}
            </summary>
            {groups.inactive.length > 0 ? (
              <PluginRows plugins={groups.inactive} onAdd={onAdd} />
            ) : (
              <Empty text={t('canvas.plugins.noAdditional', 'No additional installed plugins.')} />
            )}
          </details>
        </>
      ) : (
        <FlatPlugins installed={catalog.installed} query={query} onAdd={onAdd} />
      )}
    </div>
  );
}
