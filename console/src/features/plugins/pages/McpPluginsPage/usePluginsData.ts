import { useTranslation } from 'react-i18next';
import type { InstalledPlugin } from '../../api/mcpPlugins';
import type { Pack } from '../../api/workspacePacks';
import {
  useInstalledPluginsQuery,
  usePackCatalogQuery,
  useReloadPlugins,
} from '../../api/pluginQueries';

export interface PluginsData {
  plugins: InstalledPlugin[];
  packs: Pack[];
  loading: boolean;
  error: string | null;
  reload: () => void;
}

/** The installed plugins and the pack catalog, read together (a catalog failure counts as empty). */
export function usePluginsData(): PluginsData {
  const { t } = useTranslation();
  const installed = useInstalledPluginsQuery();
  const catalog = usePackCatalogQuery();
  const reload = useReloadPlugins();
  const failure = installed.error;
  return {
    plugins: installed.data ?? [],
    packs: catalog.data ?? [],
    loading: installed.isPending || catalog.isPending,
    error:
      failure === null
        ? null
        : failure.message || t('plugins.loadFailed', 'Failed to load installed plugins'),
    reload,
  };
}
