import { pluginName, toolsOf, type InstalledPlugin, type PluginTool } from '../api/mcpPlugins';
import { matchesText } from '../model/pluginSearch';

export const CATEGORY_ORDER = [
  'Content & Extraction',
  'Assets & AI',
  'Approval & Governance',
  'Communication',
  'Social Media',
  'Observability',
  'Cloud Storage',
  'Commerce',
  'Productivity',
  'Developer Tools',
  'Travel',
  'Data & Integration',
  'Infra',
  'General',
];

export interface ShownPlugin {
  plugin: InstalledPlugin;
  tools: PluginTool[];
}

/** A plugin that matches by name, id or description shows whole; otherwise only its matching tools. */
export function filterPlugins(plugins: InstalledPlugin[], query: string): ShownPlugin[] {
  const q = query.trim().toLowerCase();
  const shown: ShownPlugin[] = [];
  for (const plugin of plugins) {
    const tools = toolsOf(plugin);
    if (q === '') {
      shown.push({ plugin, tools });
      continue;
    }
    const whole = matchesText([pluginName(plugin), plugin.pluginId, plugin.description], q);
    const matching = whole
      ? tools
      : tools.filter((tool) => matchesText([tool.name, tool.description], q));
    if (whole || matching.length > 0) shown.push({ plugin, tools: matching });
  }
  return shown;
}

export function groupByCategory(shown: ShownPlugin[]): [string, ShownPlugin[]][] {
  const groups = new Map<string, ShownPlugin[]>();
  for (const item of shown) {
    const category = item.plugin.category || 'General';
    groups.set(category, [...(groups.get(category) ?? []), item]);
  }
  const rank = (c: string): number => {
    const i = CATEGORY_ORDER.indexOf(c);
    return i === -1 ? CATEGORY_ORDER.length : i;
  };
  return [...groups.entries()].sort(([a], [b]) => rank(a) - rank(b) || a.localeCompare(b));
}

/** Selected names (and hints) that no installed plugin offers. */
export function unknownReferences(
  plugins: InstalledPlugin[],
  selected: string[],
  hints: string[] = [],
): string[] {
  const known = new Set(plugins.flatMap((p) => toolsOf(p).map((tool) => tool.name)));
  return [...new Set([...selected, ...hints])].filter((name) => !known.has(name));
}
