import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { MetricField } from '../../api/streamingMetrics';
import { formatStateNumber } from '../../model/stateFormat';
import { SPARK_BASE, SPARK_HEIGHT, SPARK_WIDTH, sparkline } from '../../model/sparkline';

function Provenance({ provenance }: { provenance: string }): ReactElement {
  const { t } = useTranslation();
  const meaning = provenance.startsWith('aggregation:')
    ? t('agents.metrics.field.aggregationHint', 'Computed by the window aggregation')
    : provenance === 'pass-through'
      ? t('agents.metrics.field.passThroughHint', 'Copied from the source event')
      : null;
  return (
    <span>
      <span className="font-mono">{provenance}</span>
      {meaning === null ? null : <span className="text-slate-500">{` — ${meaning}`}</span>}
    </span>
  );
}

function Sparkline({ sums }: { sums: readonly number[] }): ReactElement {
  const { t, i18n } = useTranslation();
  const line = sparkline(sums);
  if (line === null)
    return (
      <p className="text-xs text-slate-500">
        {t('agents.metrics.field.noActivity', 'no activity in range')}
      </p>
    );
  return (
    <svg
      viewBox={`0 0 ${SPARK_WIDTH} ${SPARK_HEIGHT}`}
      width={SPARK_WIDTH}
      height={SPARK_HEIGHT}
      role="img"
      aria-label={t('agents.metrics.field.sparkline', 'Sum over time')}
      className="text-indigo-400"
    >
      <path d={line.area} fill="currentColor" fillOpacity={0.2} />
      <path d={line.line} fill="none" stroke="currentColor" strokeWidth={1.5} />
      <line x1={0} x2={SPARK_WIDTH} y1={SPARK_BASE} y2={SPARK_BASE} stroke="#334155" />
      <text x={SPARK_WIDTH} y={SPARK_HEIGHT - 2} fontSize={10} textAnchor="end" fill="#94a3b8">
        {t('agents.metrics.field.maxLabel', 'max {{value}}', {
          value: formatStateNumber(line.max, i18n.language),
        })}
      </text>
    </svg>
  );
}

export function FieldCard({ field }: { field: MetricField }): ReactElement {
  const { t, i18n } = useTranslation();
  const n = (value: number) => formatStateNumber(value, i18n.language);
  return (
    <article
      className="flex flex-col gap-2 rounded-lg border border-slate-800 bg-slate-900 p-3"
      data-testid="metric-field"
    >
      <header className="flex items-baseline gap-2">
        <h3 className="font-mono text-sm text-slate-100">{field.field}</h3>
        <span className="text-xs text-slate-400">
          <Provenance provenance={field.provenance} />
        </span>
      </header>
      <Sparkline sums={field.sums} />
      <dl className="flex gap-4 text-xs text-slate-300">
        <div>
          <dt className="inline text-slate-500">{t('agents.metrics.field.sum', 'sum')} </dt>
          <dd className="inline">{n(field.sumOverRange)}</dd>
        </div>
        <div>
          <dt className="inline text-slate-500">{t('agents.metrics.field.max', 'max')} </dt>
          <dd className="inline">{n(field.maxOverRange)}</dd>
        </div>
        <div>
          <dt className="inline text-slate-500">{t('agents.metrics.field.count', 'count')} </dt>
          <dd className="inline">{n(field.countOverRange)}</dd>
        </div>
      </dl>
    </article>
  );
}
