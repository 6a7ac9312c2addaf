import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { useAuthStore } from '../../../../lib/session/authStore';
import { greetingFor } from './dashboardText';

interface Props {
  agentCount: number;
  runningCount: number;
  now?: Date;
}

export function Greeting({ agentCount, runningCount, now = new Date() }: Props): ReactElement {
  const { t } = useTranslation();
  const username = useAuthStore((state) => state.user?.username ?? '');
  const part = greetingFor(now.getHours());
  const hello =
    part === 'morning'
      ? t('dashboard.greeting.morning', 'Good morning')
      : part === 'afternoon'
        ? t('dashboard.greeting.afternoon', 'Good afternoon')
        : t('dashboard.greeting.evening', 'Good evening');
  return (
    <header>
      <h1 className="text-2xl font-semibold text-slate-100">{`${hello}, ${username}`}</h1>
      <p className="mt-1 text-sm text-slate-400">
        {t('dashboard.subtitle', 'Here is what is happening with your agents today.')}
      </p>
      <p className="mt-1 text-sm text-slate-400" data-testid="agent-summary">
        {t('dashboard.summary', 'You have {{count}} agents configured, with {{running}} running.', {
          count: agentCount,
          running: runningCount,
        })}
      </p>
    </header>
  );
}
