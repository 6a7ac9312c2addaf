import { useCallback, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Link, useParams } from 'react-router';
import { Copy, Pencil } from 'lucide-react';
import { ApiError } from '../../../../lib/http/errors';
import { LifecycleBadge } from '../../components/LifecycleBadge';
import type { PipelineRecord } from '../../api/pipelines';
import { usePipelineQuery } from '../../api/pipelineQueries';
import { useCopyPipelineId } from '../../components/useCopyPipelineId';
import { usePipelineLiveMetrics } from '../../components/usePipelineLiveMetrics';
import { lifecycleDescriptor } from '../../model/lifecycleStates';
import { liveRate } from '../../model/pipelineLiveMetrics';
import { formatWhen } from './formatWhen';
import { PipelineNotFound, PipelineLoadError } from './PipelineLoadViews';
import { VersionHistory } from './VersionHistory';

type Load =
  | { kind: 'loading' }
  | { kind: 'notFound' }
  | { kind: 'error'; status: number; message: string }
  | { kind: 'ready'; pipeline: PipelineRecord };

/** The page's view of one pipeline read: a 404 or an empty answer is "not found". */
function usePipeline(id: string | undefined): { load: Load; retry: () => void } {
  const query = usePipelineQuery(id);
  const { refetch } = query;
  const retry = useCallback(() => void refetch(), [refetch]);
  if (!id) return { load: { kind: 'notFound' }, retry };
  const e = query.error;
  if (query.isFetching && !query.isSuccess) return { load: { kind: 'loading' }, retry };
  if (e instanceof ApiError && e.status === 404) return { load: { kind: 'notFound' }, retry };
  if (e !== null)
    return {
      load: { kind: 'error', status: e instanceof ApiError ? e.status : 0, message: e.message },
      retry,
    };
  if (query.data === undefined) return { load: { kind: 'loading' }, retry };
  if (query.data === null) return { load: { kind: 'notFound' }, retry };
  return { load: { kind: 'ready', pipeline: query.data }, retry };
}

function Field({ label, children }: { label: string; children: React.ReactNode }): ReactElement {
  return (
    <div>
      <dt className="text-xs uppercase text-slate-400">{label}</dt>
      <dd className="text-sm text-slate-200">{children}</dd>
    </div>
  );
}

function Stat({
  label,
  value,
  caption,
}: {
  label: string;
  value: number;
  caption?: string;
}): ReactElement {
  return (
    <div className="rounded-lg border border-slate-700 bg-slate-900 p-3">
      <div className="text-xs text-slate-400">{label}</div>
      <div className="text-2xl font-semibold text-slate-100" data-testid={`stat-${label}`}>
        {value}
      </div>
      {caption ? <div className="text-xs text-slate-400">{caption}</div> : null}
    </div>
  );
}

function AgentList({ pipeline }: { pipeline: PipelineRecord }): ReactElement {
  const { t } = useTranslation();
  const agents = pipeline.agents ?? [];
  return (
    <section>
      <h2 className="mb-2 font-semibold text-slate-100">
        {t('pipelineDetail.agentsTitle', 'Agents in this pipeline')}
      </h2>
      {agents.length === 0 ? (
        <p className="text-sm text-slate-400">
          {t(
            'pipelineDetail.noAgents',
            'No agents — this pipeline is either a draft graph or uses engine-only nodes.',
          )}
        </p>
      ) : (
        <ul>
          {agents.map((a, i) => {
            const id = a.id ?? `agent-${i}`;
            return (
              <li
                key={id}
                className="flex items-center gap-3 border-b border-slate-800 py-1 text-sm"
              >
                <span className="flex-1 text-slate-100">{a.name ?? id}</span>
                <span className="text-xs uppercase text-slate-400">{a.engineType}</span>
                <span className="text-xs uppercase text-slate-400">{a.status}</span>
                <Link to={`/agents/${id}`} className="text-indigo-300">
                  {t('pipelineDetail.open', 'Open')}
                </Link>
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}

function PipelineView({ pipeline }: { pipeline: PipelineRecord }): ReactElement {
  const { t } = useTranslation();
  const copy = useCopyPipelineId();
  const metrics = usePipelineLiveMetrics(pipeline.id);
  const d = lifecycleDescriptor(pipeline.lifecycleState ?? 'draft');
  const agentCount = pipeline.agents?.length ?? pipeline.agentIds?.length ?? 0;
  return (
    <div className="flex flex-col gap-5 p-6">
      <nav className="text-sm text-slate-400">
        <Link to="/pipelines/list" className="text-indigo-300">
          {t('pipelineDetail.breadcrumb', 'Pipelines')}
        </Link>
        {' › '}
        {pipeline.name}
      </nav>
      <header className="flex flex-wrap items-center gap-3">
        <h1 className="text-xl font-semibold text-slate-100">{pipeline.name}</h1>
        <LifecycleBadge state={pipeline.lifecycleState} />
        <code className="text-xs text-slate-400">{pipeline.id}</code>
        <button
          type="button"
          onClick={() => void copy(pipeline.id)}
          aria-label={t('pipelineDetail.copyId', 'Copy pipeline ID')}
          title={t('pipelineDetail.copyId', 'Copy pipeline ID')}
          className="rounded p-1 text-slate-400 hover:text-white"
        >
          <Copy aria-hidden="true" className="h-4 w-4" />
        </button>
        <Link
          to={`/pipelines/${pipeline.id}`}
          className="inline-flex items-center gap-1 text-sm text-indigo-300"
        >
          <Pencil aria-hidden="true" className="h-4 w-4" />
          {t('pipelines.editOnCanvas', 'Edit on canvas')}
        </Link>
      </header>
      <dl className="grid grid-cols-2 gap-3 md:grid-cols-3">
        <Field label={t('pipelineDetail.description', 'Description')}>
          {pipeline.description || t('pipelineDetail.noDescription', 'No description.')}
        </Field>
        <Field label={t('pipelineDetail.created', 'Created')}>
          {formatWhen(pipeline.createdAt)}
        </Field>
        <Field label={t('pipelineDetail.currentState', 'Current state')}>
          {t(d.labelKey, d.label)}
        </Field>
        <Field label={t('pipelineDetail.lastStateChange', 'Last state change')}>
          {formatWhen(pipeline.lastStateChangedAt)}
        </Field>
        <Field label={t('pipelineDetail.lastFailure', 'Last failure')}>
          {pipeline.lastFailureReason || t('pipelineDetail.noFailure', 'None.')}
        </Field>
      </dl>
      <div className="grid grid-cols-2 gap-3 md:grid-cols-4">
        <Stat
          label={t('pipelineDetail.liveRate', 'Live rate')}
          value={liveRate(metrics)}
          caption={t('pipelineDetail.perMinute', 'events / min')}
        />
        <Stat label={t('pipelineDetail.nodes', 'Nodes')} value={pipeline.nodes?.length ?? 0} />
        <Stat label={t('pipelineDetail.edges', 'Edges')} value={pipeline.edges?.length ?? 0} />
        <Stat label={t('pipelineDetail.agents', 'Agents')} value={agentCount} />
      </div>
      <AgentList pipeline={pipeline} />
      <VersionHistory pipelineId={pipeline.id} />
    </div>
  );
}

export default function PipelineDetailPage(): ReactElement {
  const { id } = useParams();
  const { load, retry } = usePipeline(id);
  if (load.kind === 'loading') return <div className="p-6" aria-busy="true" />;
  if (load.kind === 'notFound') return <PipelineNotFound id={id} />;
  if (load.kind === 'error')
    return <PipelineLoadError status={load.status} message={load.message} onRetry={retry} />;
  return <PipelineView pipeline={load.pipeline} />;
}
