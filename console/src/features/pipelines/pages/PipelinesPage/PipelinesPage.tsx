import { useCallback, useMemo, useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';
import { Copy, Pencil, Plus, RefreshCw } from 'lucide-react';
import { ApiError } from '../../../../lib/http/errors';
import {
  countLifecycleStates,
  KNOWN_LIFECYCLE_STATES,
  lifecycleDescriptor,
} from '../../model/lifecycleStates';
import { LifecycleBadge } from '../../components/LifecycleBadge';
import { useCopyPipelineId } from '../../components/useCopyPipelineId';
import { filterPipelines, PAGE_STEP, shortId } from '../../model/pipelineList';
import type { PipelineRecord } from '../../api/pipelines';
import { usePipelinesQuery } from '../../api/pipelineQueries';

/** The stored pipelines, with a 403 told as a missing permission. */
function usePipelineList() {
  const { t } = useTranslation();
  const query = usePipelinesQuery();
  const failure = query.error;
  const error =
    failure === null
      ? null
      : failure instanceof ApiError && failure.status === 403
        ? t(
            'pipelines.forbidden',
            'You do not have permission to view pipelines in this workspace. Ask your workspace owner to grant your role the "pipeline.read" permission, or switch to a workspace where you have access.',
          )
        : failure.message;
  const { refetch } = query;
  const load = useCallback(() => void refetch(), [refetch]);
  return {
    pipelines: query.isError ? [] : (query.data ?? []),
    loading: query.isFetching,
    error,
    load,
  };
}

function SummaryCards({
  counts,
  active,
  onPick,
}: {
  counts: Record<string, number>;
  active: string | null;
  onPick: (state: string) => void;
}): ReactElement {
  const { t } = useTranslation();
  return (
    <div className="grid grid-cols-3 gap-2 md:grid-cols-6">
      {KNOWN_LIFECYCLE_STATES.map((state) => {
        const d = lifecycleDescriptor(state);
        return (
          <button
            key={state}
            type="button"
            aria-pressed={active === state}
            data-testid={`lifecycle-card-${state}`}
            onClick={() => onPick(state)}
            className={`rounded-lg border p-3 text-left ${active === state ? 'border-indigo-400 bg-slate-800' : 'border-slate-700 bg-slate-900'}`}
          >
            <div className="text-xs text-slate-400">{t(d.labelKey, d.label)}</div>
            <div className="text-2xl font-semibold text-slate-100">{counts[state] ?? 0}</div>
          </button>
        );
      })}
    </div>
  );
}

function PipelineRow({ pipeline }: { pipeline: PipelineRecord }): ReactElement {
  const { t } = useTranslation();
  const copy = useCopyPipelineId();
  return (
    <li className="flex items-center gap-3 border-b border-slate-800 px-3 py-2">
      <Link to={`/pipelines/${pipeline.id}/details`} className="min-w-0 flex-1">
        <div className="flex items-center gap-2">
          <span className="font-medium text-slate-100">{pipeline.name}</span>
          <span title={pipeline.id} className="font-mono text-xs text-slate-400">
            {shortId(pipeline.id)}
          </span>
        </div>
        {pipeline.description ? (
          <div className="truncate text-sm text-slate-400">{pipeline.description}</div>
        ) : null}
        {pipeline.lastFailureReason ? (
          <div className="text-sm text-rose-300">
            {t('pipelines.lastFailure', 'Last failure: ')}
            {pipeline.lastFailureReason}
          </div>
        ) : null}
      </Link>
      <LifecycleBadge state={pipeline.lifecycleState} />
      <Link
        to={`/pipelines/${pipeline.id}`}
        title={t('pipelines.editOnCanvas', 'Edit on canvas')}
        aria-label={t('pipelines.editOnCanvas', 'Edit on canvas')}
        className="rounded p-1 text-slate-400 hover:text-white"
      >
        <Pencil aria-hidden="true" className="h-4 w-4" />
      </Link>
      <button
        type="button"
        onClick={() => void copy(pipeline.id)}
        title={`${t('pipelines.copyIdPrefix', 'Copy ID: ')}${pipeline.id}`}
        aria-label={`${t('pipelines.copyIdPrefix', 'Copy ID: ')}${pipeline.id}`}
        className="rounded p-1 text-slate-400 hover:text-white"
      >
        <Copy aria-hidden="true" className="h-4 w-4" />
      </button>
    </li>
  );
}

export default function PipelinesPage(): ReactElement {
  const { t } = useTranslation();
  const { pipelines, loading, error, load } = usePipelineList();
  const [stateFilter, setStateFilter] = useState<string | null>(null);
  const [text, setText] = useState('');
  const [visible, setVisible] = useState(PAGE_STEP);
  const counts = useMemo(() => countLifecycleStates(pipelines), [pipelines]);
  const filtered = useMemo(
    () => filterPipelines(pipelines, stateFilter, text),
    [pipelines, stateFilter, text],
  );
  const shown = filtered.slice(0, visible);
  const remaining = filtered.length - shown.length;
  const pickState = (state: string) => {
    setStateFilter((current) => (current === state ? null : state));
    setVisible(PAGE_STEP);
  };
  return (
    <div className="flex flex-col gap-4 p-6">
      <header className="flex items-center gap-2">
        <h1 className="flex-1 text-xl font-semibold text-slate-100">
          {t('pipelines.title', 'Pipelines')}
        </h1>
        <Link
          to="/pipelines"
          className="inline-flex items-center gap-1 rounded-md bg-indigo-600 px-3 py-1.5 text-sm text-white"
        >
          <Plus aria-hidden="true" className="h-4 w-4" />
          {t('pipelines.new', 'New pipeline')}
        </Link>
        <button
          type="button"
          onClick={load}
          className="inline-flex items-center gap-1 rounded-md border border-slate-700 px-3 py-1.5 text-sm text-slate-200"
        >
          <RefreshCw aria-hidden="true" className={`h-4 w-4 ${loading ? 'animate-spin' : ''}`} />
          {t('pipelines.refresh', 'Refresh')}
        </button>
      </header>
      <SummaryCards counts={counts} active={stateFilter} onPick={pickState} />
      <input
        type="search"
        value={text}
        onChange={(e) => {
          setText(e.target.value);
          setVisible(PAGE_STEP);
        }}
        placeholder={t('pipelines.filter', 'Filter by name or ID')}
        aria-label={t('pipelines.filter', 'Filter by name or ID')}
        className="rounded-md border border-slate-700 bg-slate-900 px-3 py-1.5 text-sm text-slate-100"
      />
      {error !== null ? (
        <div
          role="alert"
          className="rounded-md border border-rose-500/40 bg-rose-500/10 p-3 text-sm text-rose-200"
        >
          {error}
        </div>
      ) : null}
      {error === null && !loading && pipelines.length === 0 ? (
        <p className="text-sm text-slate-400">
          {t(
            'pipelines.empty',
            'No pipelines yet — deploy one from a template or build one in the studio.',
          )}
        </p>
      ) : null}
      {error === null && pipelines.length > 0 && filtered.length === 0 ? (
        <p className="text-sm text-slate-400">
          {t('pipelines.noMatch', 'No pipelines match the current filter.')}
        </p>
      ) : null}
      <ul aria-label={t('pipelines.title', 'Pipelines')}>
        {shown.map((p) => (
          <PipelineRow key={p.id} pipeline={p} />
        ))}
      </ul>
      {remaining > 0 ? (
        <footer className="flex items-center gap-3 text-sm text-slate-400">
          <button
            type="button"
            onClick={() => setVisible((v) => v + PAGE_STEP)}
            className="rounded-md border border-slate-700 px-3 py-1.5 text-slate-200"
          >
            {t('pipelines.loadMore', 'Load more ({{count}})', {
              count: Math.min(PAGE_STEP, remaining),
            })}
          </button>
          <span>
            {t('pipelines.showing', 'Showing {{visible}} of {{total}}', {
              visible: shown.length,
              total: filtered.length,
            })}
          </span>
        </footer>
      ) : null}
    </div>
  );
}
