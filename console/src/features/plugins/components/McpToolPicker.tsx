import { useEffect, useMemo, useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { fetchInstalledPlugins, toolsOf, type InstalledPlugin } from '../api/mcpPlugins';
import { filterPlugins, groupByCategory, unknownReferences } from './toolPickerModel';
import { PluginToolGroup } from './PluginToolGroup';

export interface McpToolPickerProps {
  selected: string[];
  onChange: (selected: string[]) => void;
  readOnly?: boolean;
  extraSelectedHints?: string[];
  testidPrefix?: string;
}

function useInstalledPlugins(): { plugins: InstalledPlugin[]; loading: boolean; error: string } {
  const [plugins, setPlugins] = useState<InstalledPlugin[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState('');
  useEffect(() => {
    let alive = true;
    fetchInstalledPlugins()
      .then((list) => alive && setPlugins(list))
      .catch((e: unknown) => alive && setError(e instanceof Error ? e.message : String(e)))
      .finally(() => alive && setLoading(false));
    return () => {
      alive = false;
    };
  }, []);
  return { plugins, loading, error };
}

/** Pick MCP tools by name from the installed plugins, grouped and searchable. */
export function McpToolPicker({
  selected,
  onChange,
  readOnly = false,
  extraSelectedHints = [],
  testidPrefix = 'mcp-tool-picker',
}: McpToolPickerProps): ReactElement {
  const { t } = useTranslation();
  const { plugins, loading, error } = useInstalledPlugins();
  const [query, setQuery] = useState('');
  const shown = useMemo(() => filterPlugins(plugins, query), [plugins, query]);
  const unknown = useMemo(
    () => unknownReferences(plugins, selected, extraSelectedHints),
    [plugins, selected, extraSelectedHints],
  );
  if (loading)
    return (
      <p className="text-sm text-slate-400">
        {t('plugins.picker.loading', 'Loading the installed plugins…')}
      </p>
    );
  if (error) return <p className="text-sm text-rose-400">{error}</p>;
  if (plugins.length === 0)
    return (
      <p className="text-sm text-slate-400">
        {t(
          'plugins.picker.none',
          'No MCP plugins installed yet. Open Settings → MCP Plugins to add one.',
        )}
      </p>
    );
  const toggle = (names: string[], on: boolean): void => {
    const rest = selected.filter((name) => !names.includes(name));
    onChange(on ? [...rest, ...names] : rest);
  };
  const searching = query.trim() !== '';
  const groups = plugins.length > 6 ? groupByCategory(shown) : [['', shown] as const];
  return (
    <div className="space-y-2" data-testid={testidPrefix}>
      {plugins.length > 4 && (
        <input
          type="search"
          value={query}
          onChange={(e) => setQuery(e.target.value)}
          aria-label={t('plugins.picker.search', 'Search by plugin, tool name, or description…')}
          placeholder={t('plugins.picker.search', 'Search by plugin, tool name, or description…')}
          className="w-full rounded border border-slate-700 bg-slate-900 px-2 py-1 text-sm"
        />
      )}
      <div className="flex gap-3 text-xs text-slate-400">
        <span data-testid={`${testidPrefix}-count`}>
          {selected.length === 1
            ? t('plugins.picker.selectedOne', '{{count}} tool selected', { count: 1 })
            : t('plugins.picker.selectedMany', '{{count}} tools selected', {
                count: selected.length,
              })}
        </span>
        {searching && (
          <span>
            {t('plugins.picker.matching', '{{matching}} / {{total}} plugins match', {
              matching: shown.length,
              total: plugins.length,
            })}
          </span>
        )}
      </div>
      {searching && shown.length === 0 && (
        <p className="text-sm text-slate-400">
          {t('plugins.picker.noMatch', "No plugin or tool matches '{{query}}'.", { query })}
        </p>
      )}
      {groups.map(([category, items]) => (
        <div key={category}>
          {category && (
            <h4 className="mt-2 text-xs font-semibold uppercase text-slate-400">{category}</h4>
          )}
          {items.map((item) => (
            <PluginToolGroup
              key={item.plugin.pluginId}
              plugin={item.plugin}
              tools={item.tools}
              allTools={toolsOf(item.plugin)}
              selected={selected}
              readOnly={readOnly}
              forceOpen={searching}
              testidPrefix={testidPrefix}
              onToggle={toggle}
            />
          ))}
        </div>
      ))}
      {unknown.length > 0 && (
        <div
          className="rounded border border-amber-700 p-2 text-sm"
          data-testid={`${testidPrefix}-unknown`}
        >
          <p className="font-semibold text-amber-300">
            {t('plugins.picker.unknownTitle', 'Unknown tool references')}
          </p>
          <p className="text-xs text-slate-400">
            {t(
              'plugins.picker.unknownNote',
              'These are saved on the agent but will not resolve until the plugin that offers them is installed.',
            )}
          </p>
          <ul className="mt-1 list-disc pl-5">
            {unknown.map((name) => (
              <li key={name}>{name}</li>
            ))}
          </ul>
        </div>
      )}
    </div>
  );
}
