import type { ReactElement, ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { Activity, Bell, Bot, Workflow } from 'lucide-react';

interface Props {
  loading: boolean;
  activeAgents: number;
  eventsToday: number;
  notificationsSent: number;
  pipelines: number;
}

function Card({
  label,
  value,
  icon,
  loading,
}: {
  label: string;
  value: number;
  icon: ReactNode;
  loading: boolean;
}): ReactElement {
  return (
    <section aria-label={label} className="rounded-xl border border-slate-800 bg-slate-900 p-4">
      <div className="flex items-center justify-between text-sm text-slate-400">
        <span>{label}</span>
        {icon}
      </div>
      {loading ? (
        <div
          data-testid="stat-placeholder"
          className="mt-2 h-8 w-16 animate-pulse rounded bg-slate-800"
        />
      ) : (
        <p className="mt-2 text-2xl font-semibold text-slate-100">{value.toLocaleString()}</p>
      )}
    </section>
  );
}

export function StatCards(props: Props): ReactElement {
  const { t } = useTranslation();
  const icon = 'h-4 w-4 text-indigo-300';
  return (
    <div className="grid grid-cols-2 gap-4 lg:grid-cols-4">
      <Card
        label={t('dashboard.cards.activeAgents', 'Active Agents')}
        value={props.activeAgents}
        icon={<Bot aria-hidden="true" className={icon} />}
        loading={props.loading}
      />
      <Card
        label={t('dashboard.cards.eventsToday', 'Events Today')}
        value={props.eventsToday}
        icon={<Activity aria-hidden="true" className={icon} />}
        loading={props.loading}
      />
      <Card
        label={t('dashboard.cards.notificationsSent', 'Notifications Sent')}
        value={props.notificationsSent}
        icon={<Bell aria-hidden="true" className={icon} />}
        loading={props.loading}
      />
      <Card
        label={t('dashboard.cards.pipelines', 'Pipelines')}
        value={props.pipelines}
        icon={<Workflow aria-hidden="true" className={icon} />}
        loading={props.loading}
      />
    </div>
  );
}
