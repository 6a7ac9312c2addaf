import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { PluginStatus } from '../../api/mcpPlugins';

const colours: Record<PluginStatus, string> = {
  connected: 'bg-emerald-900/50 text-emerald-300',
  'needs-config': 'bg-amber-900/50 text-amber-300',
  failed: 'bg-rose-900/50 text-rose-300',
};

export function StatusBadge({ status }: { status: PluginStatus }): ReactElement {
  const { t } = useTranslation();
  const label =
    status === 'connected'
      ? t('plugins.status.connected', 'Connected')
      : status === 'failed'
        ? t('plugins.status.failed', 'Failed')
        : t('plugins.status.needsConfig', 'Needs config');
  return (
    <span className={`rounded px-2 py-0.5 text-xs ${colours[status]}`} data-testid="plugin-status">
      {label}
    </span>
  );
}
