import { useEffect, useState } from 'react';
import { apiGet } from '../../../lib/http/client';
import { ApiError } from '../../../lib/http/errors';
import { readInstalled, readPacks, type InstalledPlugin, type Pack } from '../model/pluginPalette';

export interface PluginCatalog {
  loading: boolean;
  /** False when the server has no pack feature (flat palette, no "Manage" link). */
  packsAvailable: boolean;
  activeIds: string[];
  packs: Pack[];
  installed: InstalledPlugin[];
}

async function orEmpty<T>(load: () => Promise<T>, empty: T): Promise<T> {
  try {
    return await load();
  } catch {
    return empty;
  }
}

async function readActive(): Promise<{ available: boolean; active: string[] }> {
  try {
    const answer = await apiGet<{ active?: unknown }>('/orvex/workspace/packs');
    const active = Array.isArray(answer?.active) ? answer.active.map(String) : [];
    return { available: true, active };
  } catch (e) {
    return { available: !(e instanceof ApiError && e.status === 404), active: [] };
  }
}

/** Installed MCP plugins and the workspace's active packs; failures count as empty. */
export function usePluginCatalog(): PluginCatalog {
  const [catalog, setCatalog] = useState<PluginCatalog>({
    loading: true,
    packsAvailable: false,
    activeIds: [],
    packs: [],
    installed: [],
  });
  useEffect(() => {
    let alive = true;
    const load = async (): Promise<void> => {
      const { available, active } = await readActive();
      const withPacks = active.length > 0;
      const [packs, installed] = await Promise.all([
        withPacks
          ? orEmpty(async () => readPacks(await apiGet('/orvex/templates/mcp-packs')), [])
          : [],
        orEmpty(
          async () =>
            readInstalled(
              await apiGet(withPacks ? '/orvex/mcp/plugins?workspace=true' : '/orvex/mcp/plugins'),
            ),
          [] as InstalledPlugin[],
        ),
      ]);
      if (alive)
        setCatalog({
          loading: false,
          packsAvailable: available,
          activeIds: active,
          packs,
          installed,
        });
    };
    void load();
    return () => {
      alive = false;
    };
  }, []);
  return catalog;
}
