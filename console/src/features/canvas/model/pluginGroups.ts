/** Grouping installed MCP plugins by the workspace's active packs; the search is the plugins'. */
import { matchesPluginSearch } from '../../plugins/model/pluginSearch';

export interface InstalledPlugin {
  pluginId: string;
  displayName: string;
  description: string;
}

export interface Pack {
  id: string;
  name: string;
  plugins: { pluginId: string; displayName: string }[];
}

export interface PackGroup {
  pack: Pack;
  plugins: InstalledPlugin[];
  /** Plugins of the pack before the search. */
  total: number;
  /** Of the pack's plugins, how many are installed. */
  installedCount: number;
}

export interface PluginGroups {
  active: PackGroup[];
  inactive: InstalledPlugin[];
}

export function filterPlugins(list: readonly InstalledPlugin[], query: string): InstalledPlugin[] {
  return list.filter((p) => matchesPluginSearch(p, query));
}

/**
 * Active packs in the given order, each with its plugins (installed details when present); the
 * rest of the installed plugins form the inactive group, searched only when asked.
 */
export function groupPlugins(
  packs: readonly Pack[],
  activeIds: readonly string[],
  installed: readonly InstalledPlugin[],
  query: string,
  searchAll: boolean,
): PluginGroups {
  const byId = new Map(installed.map((p) => [p.pluginId, p]));
  const active = activeIds.flatMap((id) => {
    const pack = packs.find((p) => p.id === id);
    return pack ? [pack] : [];
  });
  const inPacks = new Set(active.flatMap((p) => p.plugins.map((x) => x.pluginId)));
  const groups = active.map((pack) => {
    const plugins = pack.plugins.map(
      (p) =>
        byId.get(p.pluginId) ?? {
          pluginId: p.pluginId,
          displayName: p.displayName,
          description: '',
        },
    );
    return {
      pack,
      plugins: filterPlugins(plugins, query),
      total: plugins.length,
      installedCount: pack.plugins.filter((p) => byId.has(p.pluginId)).length,
    };
  });
  const rest = installed.filter((p) => !inPacks.has(p.pluginId));
  return { active: groups, inactive: searchAll ? filterPlugins(rest, query) : rest };
}

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

export function readInstalled(answer: unknown): InstalledPlugin[] {
  const list = (answer as { installed?: unknown } | null)?.installed;
  if (!Array.isArray(list)) return [];
  return list
    .map((p: Record<string, unknown>) => ({
      pluginId: text(p?.pluginId),
      displayName: text(p?.displayName) || text(p?.pluginId),
      description: text(p?.description),
    }))
    .filter((p) => p.pluginId !== '');
}

export function readPacks(answer: unknown): Pack[] {
  const list = (answer as { packs?: unknown } | null)?.packs;
  if (!Array.isArray(list)) return [];
  return list.map((p: Record<string, unknown>) => ({
    id: text(p?.id),
    name: text(p?.name) || text(p?.id),
    plugins: (Array.isArray(p?.plugins) ? p.plugins : []).map((x: Record<string, unknown>) => ({
      pluginId: text(x?.pluginId),
      displayName: text(x?.displayName) || text(x?.pluginId),
    })),
  }));
}
