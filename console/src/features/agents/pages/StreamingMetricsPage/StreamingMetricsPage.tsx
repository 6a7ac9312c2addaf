import { useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Link, useParams } from 'react-router';
import { ArrowLeft } from 'lucide-react';
import { ApiError } from '../../../../lib/http/errors';
import { useAgentsQuery } from '../../api/agentQueries';
import {
  isNotTracked,
  useStreamingSnapshot,
  type MetricRange,
  type StreamingSnapshot,
} from '../../api/streamingMetrics';
import { AgentMetricsPanel } from '../../components/AgentMetricsPanel';
import { cardClass } from '../../components/state/styles';
import { normalizeEngine } from '../../model/engineTypes';
import { FieldCard } from './FieldCard';
import { HeadlineTiles } from './HeadlineTiles';
import { RangePicker } from './RangePicker';
import { TopKeysCard } from './TopKeysCard';

function FailureText({ error }: { error: Error }): ReactElement {
  const { t } = useTranslation();
  if (isNotTracked(error))
    return (
      <p className="text-sm text-slate-400">
        {t(
          'agents.metrics.notTracked',
          'This agent is not tracked yet: the streaming collector has not recorded any output from it. Metrics appear once it emits events.',
        )}
      </p>
    );
  const text =
    error instanceof ApiError && error.message === `HTTP ${error.status}`
      ? t('agents.metrics.failed', 'Metrics fetch failed (HTTP {{status}})', {
          status: error.status,
        })
      : error.message;
  return (
    <p role="alert" className="text-sm text-red-400">
      {text}
    </p>
  );
}

function SnapshotView({ snapshot }: { snapshot: StreamingSnapshot }): ReactElement {
  const { t } = useTranslation();
  return (
    <>
      <HeadlineTiles snapshot={snapshot} />
      <section className={cardClass} aria-labelledby="metric-fields-title">
        <h2 id="metric-fields-title" className="font-medium text-slate-100">
          {t('agents.metrics.fields.title', 'Fields')}
        </h2>
        {snapshot.fields.length === 0 ? (
          <p className="text-sm text-slate-400">
            {t(
              'agents.metrics.fields.empty',
              'No numeric fields yet. Numeric fields are sampled from the agent’s JSON output.',
            )}
          </p>
        ) : (
          <div className="grid gap-3 md:grid-cols-2">
            {snapshot.fields.map((field, index) => (
              <FieldCard key={`${field.field}-${index}`} field={field} />
            ))}
          </div>
        )}
      </section>
      <TopKeysCard keys={snapshot.topKeys} />
    </>
  );
}

function StreamingPart({ agentId }: { agentId: string }): ReactElement {
  const { t } = useTranslation();
  const [range, setRange] = useState<MetricRange>('1h');
  const snapshot = useStreamingSnapshot(agentId, range, true);
  return (
    <div className="flex flex-col gap-4">
      <RangePicker
        range={range}
        onRange={setRange}
        onRefresh={() => void snapshot.refetch({ cancelRefetch: true })}
        busy={snapshot.isFetching}
      />
      {snapshot.data ? (
        <SnapshotView snapshot={snapshot.data} />
      ) : snapshot.isError ? null : (
        <p className="text-sm text-slate-400">{t('agents.metrics.loading', 'Loading…')}</p>
      )}
      {snapshot.isError ? <FailureText error={snapshot.error} /> : null}
    </div>
  );
}

/** One agent's streaming metrics over a chosen range, above its 24-hour health card. */
export function StreamingMetricsPage(): ReactElement {
  const { t } = useTranslation();
  const agentId = useParams().agentId ?? '';
  const agents = useAgentsQuery();
  const agent = agents.data?.find((a) => a.id === agentId);
  // An unknown agent (or a failed list) still gets the streaming part; the list is read first so
  // that a known non-streaming agent never asks the collector.
  const streaming = agent === undefined || normalizeEngine(agent.engineType) === 'streaming';
  return (
    <div className="flex flex-col gap-4 p-6">
      <header className="flex flex-col gap-1">
        <Link
          to={`/agents/${encodeURIComponent(agentId)}`}
          className="inline-flex items-center gap-1 text-sm text-indigo-300 hover:underline"
        >
          <ArrowLeft aria-hidden="true" className="h-4 w-4" />
          {t('agents.metrics.back', 'Back to agent')}
        </Link>
        <h1 className="text-xl font-semibold text-slate-100">
          {streaming
            ? t('agents.metrics.title', 'Streaming metrics')
            : t('agents.metrics.titleOther', 'Agent metrics')}
          {agent ? <span className="text-slate-400">{` · ${agent.name}`}</span> : null}
        </h1>
      </header>
      {streaming && !agents.isPending ? <StreamingPart agentId={agentId} /> : null}
      <section className="flex flex-col gap-2" aria-labelledby="activity-snapshot-title">
        <h2 id="activity-snapshot-title" className="font-medium text-slate-100">
          {t('agents.metrics.activity', 'Activity snapshot')}
        </h2>
        <AgentMetricsPanel agentId={agentId} />
      </section>
    </div>
  );
}

export default StreamingMetricsPage;
