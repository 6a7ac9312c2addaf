import { useQuery } from '@tanstack/react-query';
import { fetchInstalledPlugins, pluginKeys } from '../../plugins/api/mcpPlugins';
import { isNotFound, listPackCatalog, listWorkspacePacks } from '../../plugins/api/workspacePacks';
import { readInstalled, readPacks, type InstalledPlugin, type Pack } from '../model/pluginGroups';

export interface PluginCatalog {
  loading: boolean;
  /** False when the server has no pack feature (flat palette, no "Manage" link). */
  packsAvailable: boolean;
  activeIds: string[];
  packs: Pack[];
  installed: InstalledPlugin[];
}

type Loaded = Omit<PluginCatalog, 'loading'>;

async function orEmpty<T>(load: () => Promise<T>, empty: T): Promise<T> {
  try {
    return await load();
  } catch {
    return empty;
  }
}

async function readActive(signal: AbortSignal): Promise<{ available: boolean; active: string[] }> {
  try {
    return { available: true, active: (await listWorkspacePacks(signal)).active.map(String) };
  } catch (e) {
    return { available: !isNotFound(e), active: [] };
  }
}

/** With active packs the palette groups by them and lists the workspace's plugins. */
async function readCatalog(signal: AbortSignal): Promise<Loaded> {
  const { available, active } = await readActive(signal);
  const withPacks = active.length > 0;
  const [packs, installed] = await Promise.all([
    withPacks ? orEmpty(async () => readPacks({ packs: await listPackCatalog(signal) }), []) : [],
    orEmpty(
      async () => readInstalled({ installed: await fetchInstalledPlugins(withPacks, signal) }),
      [] as InstalledPlugin[],
    ),
  ]);
  return { packsAvailable: available, activeIds: active, packs, installed };
}

const EMPTY: Loaded = { packsAvailable: false, activeIds: [], packs: [], installed: [] };

/** Installed MCP plugins and the workspace's active packs; failures count as empty. */
export function usePluginCatalog(): PluginCatalog {
  const query = useQuery({
    queryKey: [...pluginKeys.all, 'palette'],
    queryFn: ({ signal }) => readCatalog(signal),
  });
  return { loading: query.isPending, ...(query.data ?? EMPTY) };
}
