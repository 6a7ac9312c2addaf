import { Fragment, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';
import { CircleCheck, CircleDashed, CircleX } from 'lucide-react';
import { compactNumber } from '../../model/pipelineMonitor';
import { relativeTime, shortTopic, type MonitorCard } from '../../model/monitorModel';
import { PipelineEventTimeline } from './PipelineEventTimeline';

function StatusIcon({ status }: { status?: string }): ReactElement {
  const s = (status ?? '').toLowerCase();
  if (s === 'running')
    return <CircleCheck aria-hidden="true" className="h-3 w-3 text-emerald-400" />;
  if (s === 'stopped' || s === '')
    return <CircleDashed aria-hidden="true" className="h-3 w-3 text-slate-400" />;
  return <CircleX aria-hidden="true" className="h-3 w-3 text-rose-400" />;
}

function AgentChain({ card }: { card: MonitorCard }): ReactElement {
  const { t } = useTranslation();
  if (card.agents.length === 0)
    return (
      <p className="text-sm text-slate-400">
        {t('monitor.noAgents', 'No agents in this pipeline')}
      </p>
    );
  const counts = new Map(card.topics.map((tp) => [tp.topic, tp.eventCount24h]));
  const running = card.active.agents + card.active.sources + card.active.sinks;
  return (
    <div className="flex flex-wrap items-center gap-2 text-sm">
      {card.agents.map((a, i) => {
        const count = a.outputTopic ? (counts.get(a.outputTopic) ?? 0) : 0;
        return (
          <Fragment key={`${a.id}-${i}`}>
            <Link to={`/agents/${a.id}`} className="flex items-center gap-1 text-slate-100">
              <StatusIcon status={a.status} />
              {a.name ?? a.id}
            </Link>
            {i < card.agents.length - 1 && a.outputTopic ? (
              <span className="text-xs text-slate-400">
                → {shortTopic(a.outputTopic)}
                {count > 0 ? ` ${compactNumber(count)}/24h` : ''} →
              </span>
            ) : null}
          </Fragment>
        );
      })}
      <span className="text-xs text-slate-400">
        ({running}/{card.agents.length} {t('monitor.running', 'running')})
      </span>
    </div>
  );
}

export function PipelineCard({ card, now }: { card: MonitorCard; now: number }): ReactElement {
  const { t } = useTranslation();
  const p = card.pipeline;
  return (
    <article
      className="flex flex-col gap-3 rounded-lg border border-slate-700 bg-slate-900 p-4"
      data-testid="monitor-card"
    >
      <header className="flex flex-wrap items-baseline gap-2">
        <h2 className="font-semibold text-slate-100">{p.name}</h2>
        <span className="text-xs text-slate-400">· {relativeTime(card.lastActivity, now, t)}</span>
        <span className="ml-auto text-sm text-slate-200">
          {compactNumber(card.events24h)} {t('monitor.eventsPer24h', 'events / 24h')}
        </span>
        <Link to={`/pipelines/${p.id}/details`} className="text-sm text-indigo-300">
          {t('monitor.details', 'Details')}
        </Link>
        <Link to={`/pipelines/${p.id}`} className="text-sm text-indigo-300">
          {t('monitor.open', 'Open')}
        </Link>
      </header>
      {p.description ? <p className="text-sm text-slate-400">{p.description}</p> : null}
      <p className="text-xs text-slate-400">
        {t('monitor.activeAgents', 'Active agents')}: {card.active.agents} ·{' '}
        {t('monitor.activeSources', 'Active sources')}: {card.active.sources} ·{' '}
        {t('monitor.activeSinks', 'Active sinks')}: {card.active.sinks}
      </p>
      <AgentChain card={card} />
      {card.topics.length > 0 ? (
        <div className="flex flex-wrap gap-2">
          {card.topics.map((tp) => (
            <Link
              key={tp.topic}
              to={`/topics/${encodeURIComponent(tp.topic)}`}
              className="rounded-full bg-slate-800 px-2 py-0.5 text-xs text-slate-200"
            >
              {tp.topic}
              {tp.eventCount24h > 0 ? ` +${compactNumber(tp.eventCount24h)}` : ''}
            </Link>
          ))}
        </div>
      ) : null}
      <PipelineEventTimeline pipelineId={p.id} />
    </article>
  );
}
