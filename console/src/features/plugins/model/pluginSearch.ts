// The one plugin search: the plugin list, the pack editor, the tool picker and the canvas palette.

export interface SearchablePlugin {
  pluginId: string;
  displayName?: string | null;
  description?: string | null;
  category?: string | null;
  industry?: string | null;
  provider?: string | null;
}

/** A blank query matches; otherwise the trimmed query, in any case, appears in one of the texts. */
export function matchesText(texts: readonly (string | null | undefined)[], query: string): boolean {
  const q = query.trim().toLowerCase();
  if (q === '') return true;
  return texts.some((text) => (text ?? '').toLowerCase().includes(q));
}

/** Searches a plugin's id, name, description, category, industry and provider. */
export function matchesPluginSearch(plugin: SearchablePlugin, query: string): boolean {
  return matchesText(
    [
      plugin.pluginId,
      plugin.displayName,
      plugin.description,
      plugin.category,
      plugin.industry,
      plugin.provider,
    ],
    query,
  );
}
