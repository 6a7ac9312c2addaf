import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { credentialsPath, type InstalledPlugin } from '../../api/mcpPlugins';
import type { PluginActions } from './usePluginActions';

interface Props {
  chosen: InstalledPlugin[];
  actions: PluginActions;
  onClear: () => void;
}

export function BulkBar({ chosen, actions, onClear }: Props): ReactElement {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const button = 'rounded border border-slate-700 px-2 py-0.5 text-xs';
  const first = chosen[0];
  return (
    <div
      className="flex items-center gap-2 rounded bg-slate-800 p-2 text-sm"
      data-testid="bulk-bar"
    >
      <span>{t('plugins.bulk.selected', '{{count}} selected', { count: chosen.length })}</span>
      <button
        type="button"
        className={button}
        onClick={() => first && void navigate(credentialsPath(first.pluginId))}
      >
        {t('plugins.bulk.configure', 'Configure all')}
      </button>
      <button type="button" className={button} onClick={() => void actions.testAll(chosen)}>
        {t('plugins.bulk.test', 'Test connection on all')}
      </button>
      <button
        type="button"
        className={`${button} text-rose-300`}
        onClick={() => void actions.uninstallAll(chosen).then(onClear)}
      >
        {t('plugins.bulk.uninstall', 'Uninstall selected')}
      </button>
      <button type="button" className={button} onClick={onClear}>
        {t('plugins.bulk.clear', 'Clear selection')}
      </button>
    </div>
  );
}
