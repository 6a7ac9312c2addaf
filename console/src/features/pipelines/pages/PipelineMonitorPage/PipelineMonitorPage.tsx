import { useEffect, useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { RefreshCw } from 'lucide-react';
import { compactNumber } from '../../model/pipelineMonitor';
import { relativeTime } from '../../model/monitorModel';
import { PipelineCard } from './PipelineCard';
import { useMonitorData } from './useMonitorData';

function Tile({
  label,
  value,
  children,
}: {
  label: string;
  value: string;
  children?: ReactElement;
}): ReactElement {
  return (
    <div className="rounded-lg border border-slate-700 bg-slate-900 p-3">
      <div className="text-xs text-slate-400">{label}</div>
      <div className="text-2xl font-semibold text-slate-100">{value}</div>
      {children}
    </div>
  );
}

export default function PipelineMonitorPage(): ReactElement {
  const { t } = useTranslation();
  const { model, updatedAt, loading, refresh } = useMonitorData();
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = window.setInterval(() => setNow(Date.now()), 1000);
    return () => window.clearInterval(timer);
  }, []);
  const totals = model?.totals;
  const active = totals ? totals.agents + totals.sources + totals.sinks : 0;
  return (
    <div className="flex flex-col gap-4 p-6">
      <header className="flex items-center gap-3">
        <h1 className="flex-1 text-xl font-semibold text-slate-100">
          {t('monitor.title', 'Pipeline monitor')}
        </h1>
        <span className="text-xs text-slate-400">
          {t('monitor.updated', 'Updated {{when}}', { when: relativeTime(updatedAt, now, t) })}
        </span>
        <button
          type="button"
          onClick={refresh}
          className="flex items-center gap-1 rounded-md bg-slate-800 px-3 py-2 text-sm text-slate-200"
        >
          <RefreshCw aria-hidden="true" className={`h-4 w-4 ${loading ? 'animate-spin' : ''}`} />
          {t('monitor.refresh', 'Refresh')}
        </button>
      </header>
      <div className="grid grid-cols-3 gap-3">
        <Tile label={t('monitor.pipelines', 'Pipelines')} value={String(totals?.pipelines ?? 0)} />
        <Tile label={t('monitor.activeNodes', 'Active nodes')} value={String(active)}>
          <div className="text-xs text-slate-400">
            {t('monitor.activeAgents', 'Active agents')}: {totals?.agents ?? 0} ·{' '}
            {t('monitor.activeSources', 'Active sources')}: {totals?.sources ?? 0} ·{' '}
            {t('monitor.activeSinks', 'Active sinks')}: {totals?.sinks ?? 0}
          </div>
        </Tile>
        <Tile
          label={t('monitor.events24h', 'Events (24h)')}
          value={compactNumber(totals?.events24h ?? 0)}
        />
      </div>
      {(model?.cards ?? []).map((c) => (
        <PipelineCard key={c.pipeline.id} card={c} now={now} />
      ))}
    </div>
  );
}
