import {
  classifyStatus,
  deriveProvider,
  searchable,
  pluginName,
  type InstalledPlugin,
  type PluginStatus,
} from '../../api/mcpPlugins';
import { matchesPluginSearch } from '../../model/pluginSearch';
import type { Pack } from '../../api/workspacePacks';

export type StatusFilter = 'all' | PluginStatus;
export type SortKey = 'name' | 'recent' | 'provider';
export type GroupKey = 'none' | 'pack' | 'industry' | 'provider';

export type ListRow =
  | { kind: 'header'; key: string; label: string; count: number }
  | { kind: 'plugin'; key: string; plugin: InstalledPlugin };

export const ROW_HEIGHT = 64;
export const NOT_IN_PACK = 'Not in any pack';
export const ALL_PLUGINS = 'All plugins';

export function packOf(plugin: InstalledPlugin, packs: Pack[]): Pack | undefined {
  return packs.find((pack) => (pack.plugins ?? []).some((p) => p.pluginId === plugin.pluginId));
}

function groupLabel(plugin: InstalledPlugin, group: GroupKey, packs: Pack[]): string {
  if (group === 'pack') return packOf(plugin, packs)?.name ?? NOT_IN_PACK;
  if (group === 'industry')
    return plugin.industry || packOf(plugin, packs)?.industries?.[0] || 'General';
  if (group === 'provider') return deriveProvider(plugin);
  return ALL_PLUGINS;
}

export function statusCounts(plugins: InstalledPlugin[]): Record<StatusFilter, number> {
  const counts = { all: plugins.length, connected: 0, 'needs-config': 0, failed: 0 };
  for (const plugin of plugins) counts[classifyStatus(plugin)] += 1;
  return counts;
}

function compare(sort: SortKey): (a: InstalledPlugin, b: InstalledPlugin) => number {
  const byName = (a: InstalledPlugin, b: InstalledPlugin): number =>
    pluginName(a).localeCompare(pluginName(b));
  if (sort === 'recent')
    return (a, b) => (b.installedAt ?? '').localeCompare(a.installedAt ?? '') || byName(a, b);
  if (sort === 'provider')
    return (a, b) => deriveProvider(a).localeCompare(deriveProvider(b)) || byName(a, b);
  return byName;
}

export function filterPlugins(
  plugins: InstalledPlugin[],
  query: string,
  status: StatusFilter,
): InstalledPlugin[] {
  return plugins.filter(
    (p) =>
      matchesPluginSearch(searchable(p), query) &&
      (status === 'all' || classifyStatus(p) === status),
  );
}

/** Group headers and plugin rows, groups sorted by label; collapsed groups keep only their header. */
export function buildRows(
  plugins: InstalledPlugin[],
  options: { sort: SortKey; group: GroupKey; packs: Pack[]; collapsed: Set<string> },
): ListRow[] {
  const groups = new Map<string, InstalledPlugin[]>();
  for (const plugin of [...plugins].sort(compare(options.sort))) {
    const label = groupLabel(plugin, options.group, options.packs);
    groups.set(label, [...(groups.get(label) ?? []), plugin]);
  }
  const rows: ListRow[] = [];
  for (const [label, members] of [...groups].sort(([a], [b]) => a.localeCompare(b))) {
    rows.push({ kind: 'header', key: `h:${label}`, label, count: members.length });
    if (options.collapsed.has(label)) continue;
    for (const plugin of members) rows.push({ kind: 'plugin', key: plugin.pluginId, plugin });
  }
  return rows;
}

/** The slice of rows to render: 6 above the first visible row, the visible rows plus 12. */
export function visibleWindow(
  scrollTop: number,
  viewport: number,
  total: number,
): { start: number; end: number } {
  const height = Math.max(viewport, 600);
  const first = Math.floor(scrollTop / ROW_HEIGHT);
  const start = Math.max(0, first - 6);
  const end = Math.min(total, first + Math.ceil(height / ROW_HEIGHT) + 12);
  return { start, end };
}
