import { useCallback } from 'react';
import { useTranslation } from 'react-i18next';
import { showToast } from '../../../../shared/toast/useToastStore';
import {
  pluginName,
  testPluginConnection,
  uninstallPlugin,
  type InstalledPlugin,
} from '../../api/mcpPlugins';

export interface PluginActions {
  test: (plugin: InstalledPlugin) => Promise<void>;
  uninstall: (plugin: InstalledPlugin) => Promise<void>;
  testAll: (plugins: InstalledPlugin[]) => Promise<void>;
  uninstallAll: (plugins: InstalledPlugin[]) => Promise<void>;
}

export function usePluginActions(reload: () => void): PluginActions {
  const { t } = useTranslation();
  const test = useCallback(
    async (plugin: InstalledPlugin): Promise<void> => {
      const name = pluginName(plugin);
      try {
        const result = await testPluginConnection(plugin.pluginId);
        if (result.success)
          showToast(`${name}${t('plugins.test.ok', ': connection OK')}`, 'success');
        else
          showToast(
            `${name}: ${result.error || t('plugins.test.failedShort', 'connection failed')}`,
            'error',
          );
      } catch {
        showToast(t('plugins.test.requestFailed', 'Test connection failed'), 'error');
      }
      reload();
    },
    [reload, t],
  );
  const uninstall = useCallback(
    async (plugin: InstalledPlugin): Promise<void> => {
      const name = pluginName(plugin);
      const question = t(
        'plugins.uninstall.confirm',
        "Uninstall {{name}}? Pipelines using its tools will fail until it's reinstalled.",
        { name },
      );
      if (!window.confirm(question)) return;
      try {
        await uninstallPlugin(plugin.pluginId);
        showToast(t('plugins.uninstall.done', 'Uninstalled {{name}}', { name }), 'success');
      } catch (e) {
        showToast(e instanceof Error ? e.message : String(e), 'error');
      }
      reload();
    },
    [reload, t],
  );
  const testAll = useCallback(
    async (plugins: InstalledPlugin[]): Promise<void> => {
      for (const plugin of plugins) await test(plugin);
    },
    [test],
  );
  const uninstallAll = useCallback(
    async (plugins: InstalledPlugin[]): Promise<void> => {
      const n = plugins.length;
      const question = t(
        'plugins.uninstall.confirmMany',
        'Uninstall {{n}} plugins? Pipelines using their tools will fail until reinstalled.',
        { n },
      );
      if (!window.confirm(question)) return;
      for (const plugin of plugins) await uninstallPlugin(plugin.pluginId).catch(() => undefined);
      showToast(t('plugins.uninstall.doneMany', 'Uninstalled {{n}} plugins', { n }), 'success');
      reload();
    },
    [reload, t],
  );
  return { test, uninstall, testAll, uninstallAll };
}
