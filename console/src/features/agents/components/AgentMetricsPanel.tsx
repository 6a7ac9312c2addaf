import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { RefreshCw } from 'lucide-react';
import { ageBetween } from '../../../lib/time';
import { useAgentMetricsQuery } from '../api/agentDetail';
import { formatCount } from '../model/agentMetrics';

function Tile({
  label,
  value,
  note,
}: {
  label: string;
  value: string;
  note: string;
}): ReactElement {
  return (
    <div className="rounded-md border border-slate-800 bg-slate-900/60 p-3">
      <div className="text-xs uppercase tracking-wide text-slate-400">{label}</div>
      <div className="mt-1 text-xl font-semibold text-white">{value}</div>
      <div className="mt-1 truncate text-xs text-slate-400">{note}</div>
    </div>
  );
}

function useLastActive(): (atMs: number) => string {
  const { t } = useTranslation();
  return (atMs) => {
    if (atMs <= 0) return t('agents.detail.health.never', 'never');
    const age = ageBetween(atMs, Date.now());
    switch (age.unit) {
      case 'seconds':
        return t('agents.detail.time.justNow', 'just now');
      case 'minutes':
        return t('agents.detail.time.minutesAgo', '{{count}}m ago', { count: age.count });
      case 'hours':
        return t('agents.detail.time.hoursAgo', '{{count}}h ago', { count: age.count });
      default:
        return t('agents.detail.time.daysAgo', '{{count}}d ago', { count: age.count });
    }
  };
}

/** An agent's health over the last 24 hours, refreshed every 30 s while the agent exists. */
export function AgentMetricsPanel({ agentId }: { agentId: string }): ReactElement {
  const { t } = useTranslation();
  const metrics = useAgentMetricsQuery(agentId);
  const lastActive = useLastActive();
  const data = metrics.data;
  return (
    <section
      aria-labelledby={`health-${agentId}`}
      className="rounded-lg border border-slate-800 bg-slate-900 p-4"
    >
      <header className="mb-3 flex items-center justify-between">
        <h2 id={`health-${agentId}`} className="text-sm font-semibold text-white">
          {t('agents.detail.health.title', 'Health')}{' '}
          <span className="font-normal text-slate-400">
            {t('agents.detail.health.window', 'last 24 hours')}
          </span>
        </h2>
        <button
          type="button"
          onClick={() => void metrics.refetch()}
          className="inline-flex items-center gap-1 rounded-md px-2 py-1 text-xs text-slate-300 hover:bg-slate-800"
        >
          <RefreshCw aria-hidden="true" className="h-3.5 w-3.5" />
          {t('agents.detail.refresh', 'Refresh')}
        </button>
      </header>
      {metrics.error ? (
        <p role="alert" className="mb-2 text-sm text-rose-300">
          {metrics.error.message}
        </p>
      ) : null}
      {data ? (
        <div className="grid grid-cols-1 gap-3 sm:grid-cols-3">
          <Tile
            label={t('agents.detail.health.eventsIn', 'Events in')}
            value={formatCount(data.eventsInWindow)}
            note={data.inputTopic}
          />
          <Tile
            label={t('agents.detail.health.eventsOut', 'Events out')}
            value={formatCount(data.eventsOutWindow)}
            note={data.outputTopic}
          />
          <Tile
            label={t('agents.detail.health.lastActive', 'Last Active')}
            value={lastActive(data.lastActivityMs)}
            note={
              data.running
                ? t('agents.detail.health.runningNow', 'Running now')
                : t('agents.detail.health.stopped', 'Stopped')
            }
          />
        </div>
      ) : null}
    </section>
  );
}
