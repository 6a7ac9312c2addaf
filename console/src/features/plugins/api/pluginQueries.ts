import { useQuery, useQueryClient, type UseQueryResult } from '@tanstack/react-query';
import { useCallback } from 'react';
import { fetchInstalledPlugins, pluginKeys, type InstalledPlugin } from './mcpPlugins';
import {
  listCustomPacks,
  listPackCatalog,
  listWorkspacePacks,
  packKeys,
  type Pack,
  type WorkspacePackState,
} from './workspacePacks';

export function useInstalledPluginsQuery(workspace = false): UseQueryResult<InstalledPlugin[]> {
  return useQuery({
    queryKey: pluginKeys.installed(workspace),
    queryFn: ({ signal }) => fetchInstalledPlugins(workspace, signal),
  });
}

/** The pack catalog; a failure counts as an empty catalog. */
export function usePackCatalogQuery(enabled = true): UseQueryResult<Pack[]> {
  return useQuery({
    queryKey: packKeys.catalog(),
    queryFn: ({ signal }) => listPackCatalog(signal).catch((): Pack[] => []),
    enabled,
  });
}

/** The workspace's custom packs; a failure counts as none. */
export function useCustomPacksQuery(): UseQueryResult<Pack[]> {
  return useQuery({
    queryKey: packKeys.custom(),
    queryFn: ({ signal }) => listCustomPacks(signal).catch((): Pack[] => []),
  });
}

export function useWorkspacePacksQuery(): UseQueryResult<WorkspacePackState> {
  return useQuery({
    queryKey: packKeys.workspace(),
    queryFn: ({ signal }) => listWorkspacePacks(signal),
  });
}

/** After an install, uninstall, activation or pack edit: read plugins and packs again. */
export function useReloadPlugins(): () => void {
  const client = useQueryClient();
  return useCallback(() => {
    void client.invalidateQueries({ queryKey: pluginKeys.all });
    void client.invalidateQueries({ queryKey: packKeys.all });
  }, [client]);
}
