import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import {
  BAR_HEIGHT,
  DEFAULT_CHART_WIDTH,
  ROW_HEIGHT,
  layoutDistribution,
  type ChartGroup,
} from '../../model/distributionScale';
import { formatStateNumber } from '../../model/stateFormat';

interface Props {
  groups: readonly ChartGroup[];
  /** The metric's name as shown ("COUNT", "SUM(amount)"). */
  metric: string;
  countOnly: boolean;
  width?: number;
}

/** Horizontal bars per group, in plain SVG; negative values extend left of the zero line. */
export function DistributionChart({
  groups,
  metric,
  countOnly,
  width = DEFAULT_CHART_WIDTH,
}: Props): ReactElement {
  const { t, i18n } = useTranslation();
  const title = t('agents.state.chart.title', 'Distribution — {{metric}}', { metric });
  if (groups.length === 0)
    return (
      <figure className="text-sm text-slate-400">
        <figcaption className="font-medium text-slate-200">{title}</figcaption>
        <p>{t('agents.state.chart.empty', 'No groups to plot.')}</p>
      </figure>
    );
  const chart = layoutDistribution(groups, countOnly, width);
  return (
    <figure className="flex flex-col gap-1">
      <figcaption className="text-sm font-medium text-slate-200">{title}</figcaption>
      <svg
        width={chart.width}
        height={chart.height}
        viewBox={`0 0 ${chart.width} ${chart.height}`}
        role="img"
        aria-label={title}
        className="text-slate-300"
      >
        {chart.rows.map((row, index) => (
          <g key={`${row.key}-${index}`} data-testid="distribution-row">
            <title>{`${row.key}: ${formatStateNumber(row.amount, i18n.language)}`}</title>
            <text x={0} y={index * ROW_HEIGHT + 13} fontSize={11} fill="currentColor">
              {row.label}
            </text>
            <rect
              x={row.barX}
              y={row.y}
              width={row.barWidth}
              height={BAR_HEIGHT}
              className="fill-indigo-500"
              fillOpacity={row.fallback ? 0.35 : 1}
              stroke={row.fallback ? 'currentColor' : undefined}
              strokeDasharray={row.fallback ? '3 2' : undefined}
            />
            <text
              x={chart.width}
              y={index * ROW_HEIGHT + 13}
              fontSize={11}
              textAnchor="end"
              fill="currentColor"
            >
              {`${formatStateNumber(row.amount, i18n.language)}${row.fallback ? '*' : ''}`}
            </text>
          </g>
        ))}
        <line
          x1={chart.zeroX}
          x2={chart.zeroX}
          y1={0}
          y2={chart.height}
          stroke="currentColor"
          strokeDasharray="2 2"
          data-testid="zero-line"
        />
      </svg>
      {chart.anyFallback ? (
        <p className="text-xs text-slate-400">
          {t(
            'agents.state.chart.fallbackNote',
            '* Group had no numeric samples for {{metric}} — bar shows row count instead.',
            { metric },
          )}
        </p>
      ) : null}
    </figure>
  );
}
