import { useCallback, useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { fetchInstalledPlugins, type InstalledPlugin } from '../../api/mcpPlugins';
import { listPackCatalog, type Pack } from '../../api/workspacePacks';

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
  const [plugins, setPlugins] = useState<InstalledPlugin[]>([]);
  const [packs, setPacks] = useState<Pack[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [round, setRound] = useState(0);
  useEffect(() => {
    let alive = true;
    Promise.all([fetchInstalledPlugins(), listPackCatalog().catch(() => [])])
      .then(([installed, catalog]) => {
        if (!alive) return;
        setPlugins(installed);
        setPacks(catalog);
        setError(null);
      })
      .catch((e: unknown) => {
        if (!alive) return;
        const message = e instanceof Error ? e.message : '';
        setError(message || t('plugins.loadFailed', 'Failed to load installed plugins'));
      })
      .finally(() => alive && setLoading(false));
    return () => {
      alive = false;
    };
  }, [round, t]);
  const reload = useCallback(() => setRound((r) => r + 1), []);
  return { plugins, packs, loading, error, reload };
}
