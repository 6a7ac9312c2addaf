import { apiDelete, apiGet, apiPost } from '../../../lib/http/client';
import type { SearchablePlugin } from '../model/pluginSearch';

export const pluginPaths = {
  installed: (workspace = false): string =>
    workspace ? '/orvex/mcp/plugins?workspace=true' : '/orvex/mcp/plugins',
  testConnection: (): string => '/orvex/mcp/plugins/test-connection',
  one: (pluginId: string): string => `/orvex/mcp/plugins/${encodeURIComponent(pluginId)}`,
};

export const pluginKeys = {
  all: ['plugins'] as const,
  installed: (workspace = false) => [...pluginKeys.all, 'installed', workspace] as const,
};

export interface PluginTool {
  name: string;
  description?: string;
}

export interface InstalledPlugin {
  pluginId: string;
  displayName?: string;
  description?: string;
  category?: string;
  industry?: string;
  provider?: string;
  installedAt?: string;
  toolCount?: number;
  tools?: string[];
  toolsDetailed?: PluginTool[];
  connected?: boolean;
  needsConfig?: boolean;
  failed?: boolean;
  errorMessage?: string | null;
}

export type PluginStatus = 'connected' | 'needs-config' | 'failed';

export function classifyStatus(plugin: InstalledPlugin): PluginStatus {
  if (plugin.failed === true) return 'failed';
  if (plugin.needsConfig === true || plugin.connected === false) return 'needs-config';
  return 'connected';
}

/** The plugin's provider, else the first word of its id (the whole id when that is empty). */
export function deriveProvider(plugin: InstalledPlugin): string {
  if (plugin.provider) return plugin.provider;
  const id = plugin.pluginId.toLowerCase();
  const head = id.split(/[.\-_/]/)[0] ?? '';
  return head === '' ? id : head;
}

export function pluginName(plugin: InstalledPlugin): string {
  return plugin.displayName || plugin.pluginId;
}

/** The plugin as the search sees it: its provider as the list shows it. */
export function searchable(plugin: InstalledPlugin): SearchablePlugin {
  return { ...plugin, provider: deriveProvider(plugin) };
}

export function toolsOf(plugin: InstalledPlugin): PluginTool[] {
  if (plugin.toolsDetailed && plugin.toolsDetailed.length > 0) return plugin.toolsDetailed;
  return (plugin.tools ?? []).map((name) => ({ name }));
}

export async function fetchInstalledPlugins(
  workspace = false,
  signal?: AbortSignal,
): Promise<InstalledPlugin[]> {
  const answer = await apiGet<{ installed?: InstalledPlugin[] }>(
    pluginPaths.installed(workspace),
    signal,
  );
  return Array.isArray(answer?.installed) ? answer.installed : [];
}

export interface ConnectionTest {
  success?: boolean;
  message?: string;
  error?: string | null;
}

export function testPluginConnection(pluginId: string): Promise<ConnectionTest> {
  return apiPost<ConnectionTest>(pluginPaths.testConnection(), { pluginId });
}

export function uninstallPlugin(pluginId: string): Promise<unknown> {
  return apiDelete(pluginPaths.one(pluginId));
}

export function credentialsPath(pluginId: string, returnTo?: string): string {
  const params = new URLSearchParams({ provider: pluginId });
  if (returnTo) params.set('returnTo', returnTo);
  return `/settings/credentials?${params.toString()}`;
}
