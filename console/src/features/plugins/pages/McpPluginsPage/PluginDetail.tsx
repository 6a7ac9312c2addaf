import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { credentialsPath, pluginName, toolsOf, type InstalledPlugin } from '../../api/mcpPlugins';
import type { PluginActions } from './usePluginActions';

interface Props {
  plugin: InstalledPlugin;
  actions: PluginActions;
  onClose: () => void;
}

export function PluginDetail({ plugin, actions, onClose }: Props): ReactElement {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const button = 'rounded border border-slate-700 px-3 py-1 text-sm';
  return (
    <section
      className="space-y-2 rounded border border-slate-700 p-3"
      aria-label={pluginName(plugin)}
      data-testid="plugin-detail"
    >
      <div className="flex items-center justify-between">
        <h3 className="font-semibold">{pluginName(plugin)}</h3>
        <button type="button" className="text-xs text-slate-400" onClick={onClose}>
          {t('common.close', 'Close')}
        </button>
      </div>
      {plugin.errorMessage && (
        <p className="text-sm text-rose-300" data-testid="plugin-error">
          {plugin.errorMessage}
        </p>
      )}
      <ul className="flex flex-wrap gap-1" data-testid="plugin-tools">
        {toolsOf(plugin).map((tool) => (
          <li
            key={tool.name}
            className="rounded bg-slate-800 px-2 py-0.5 font-mono text-xs"
            title={tool.description}
          >
            {tool.name}
          </li>
        ))}
      </ul>
      <div className="flex gap-2">
        <button type="button" className={button} onClick={() => void actions.test(plugin)}>
          {t('plugins.detail.test', 'Test connection')}
        </button>
        <button
          type="button"
          className={button}
          onClick={() => void navigate(credentialsPath(plugin.pluginId))}
        >
          {t('plugins.detail.credentials', 'Edit credentials')}
        </button>
        <button
          type="button"
          className={`${button} text-rose-300`}
          onClick={() => void actions.uninstall(plugin)}
        >
          {t('plugins.detail.uninstall', 'Uninstall')}
        </button>
      </div>
    </section>
  );
}
