import type { ReactElement, ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { RefreshCw } from 'lucide-react';
import { useStateSummary, type StateSummary } from '../../api/agentState';
import { buttonClass, cardClass } from '../../components/state/styles';
import { formatBytes, formatStateNumber } from '../../model/stateFormat';

function Fact({ label, children }: { label: string; children: ReactNode }): ReactElement {
  return (
    <div className="flex flex-col">
      <dt className="text-xs text-slate-400">{label}</dt>
      <dd className="text-sm text-slate-100">{children}</dd>
    </div>
  );
}

function Facts({ summary }: { summary: StateSummary }): ReactElement {
  const { t, i18n } = useTranslation();
  const n = (value: number) => formatStateNumber(value, i18n.language);
  return (
    <dl className="grid grid-cols-2 gap-3 sm:grid-cols-5">
      <Fact label={t('agents.state.summary.backend', 'Backend')}>{summary.backend || '—'}</Fact>
      <Fact label={t('agents.state.summary.total', 'Total entries')}>{n(summary.totalSize)}</Fact>
      <Fact label={t('agents.state.summary.hot', 'Hot tier')}>
        {`${n(summary.hotSize)} · ${formatBytes(summary.hotBytes)}`}
      </Fact>
      <Fact label={t('agents.state.summary.cold', 'Cold tier')}>
        {`${n(summary.coldSize)} · ${formatBytes(summary.coldBytes)}`}
      </Fact>
      <Fact label={t('agents.state.summary.checkpoint', 'Last checkpoint')}>
        {summary.lastCheckpointId < 0 ? '—' : String(summary.lastCheckpointId)}
      </Fact>
    </dl>
  );
}

export function StoreSummaryCard({ agentId }: { agentId: string }): ReactElement {
  const { t } = useTranslation();
  const summary = useStateSummary(agentId);
  return (
    <section className={cardClass} aria-labelledby="state-summary-title">
      <div className="flex items-center gap-2">
        <h2 id="state-summary-title" className="flex-1 font-medium text-slate-100">
          {t('agents.state.summary.title', 'Store summary')}
        </h2>
        <button
          type="button"
          className={buttonClass}
          onClick={() => void summary.refetch()}
          disabled={summary.isFetching}
        >
          <RefreshCw aria-hidden="true" className="h-4 w-4" />
          {t('agents.state.refresh', 'Refresh')}
        </button>
      </div>
      {summary.isError ? (
        <p role="alert" className="text-sm text-red-400">
          {summary.error.message}
        </p>
      ) : summary.data === undefined ? (
        <p className="text-sm text-slate-400">{t('agents.state.loading', 'Loading…')}</p>
      ) : summary.data.queryable ? (
        <Facts summary={summary.data} />
      ) : (
        <div className="text-sm">
          <p className="text-slate-200">
            {t('agents.state.summary.notQueryable', 'This agent has no queryable state.')}
          </p>
          <p className="text-slate-400">
            {t(
              'agents.state.summary.notQueryableHint',
              'Only running streaming agents materialise key/value state (for example from keyBy and window operators).',
            )}
          </p>
        </div>
      )}
    </section>
  );
}
