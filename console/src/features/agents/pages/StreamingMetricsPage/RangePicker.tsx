import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { RefreshCw } from 'lucide-react';
import { METRIC_RANGES, type MetricRange } from '../../api/streamingMetrics';
import { buttonClass, inputClass } from '../../components/state/styles';

interface Props {
  range: MetricRange;
  onRange: (range: MetricRange) => void;
  onRefresh: () => void;
  busy: boolean;
}

function useRangeLabels(): Record<MetricRange, string> {
  const { t } = useTranslation();
  return {
    '15m': t('agents.metrics.range.15m', 'Last 15 min'),
    '1h': t('agents.metrics.range.1h', 'Last hour'),
    '6h': t('agents.metrics.range.6h', 'Last 6 h'),
    '24h': t('agents.metrics.range.24h', 'Last 24 h'),
  };
}

export function RangePicker({ range, onRange, onRefresh, busy }: Props): ReactElement {
  const { t } = useTranslation();
  const labels = useRangeLabels();
  return (
    <div className="flex items-center gap-2">
      <select
        className={inputClass}
        value={range}
        onChange={(e) => onRange(e.target.value as MetricRange)}
        aria-label={t('agents.metrics.range.label', 'Time range')}
      >
        {METRIC_RANGES.map((value) => (
          <option key={value} value={value}>
            {labels[value]}
          </option>
        ))}
      </select>
      <button type="button" className={buttonClass} onClick={onRefresh} disabled={busy}>
        <RefreshCw aria-hidden="true" className="h-4 w-4" />
        {t('agents.metrics.refresh', 'Refresh')}
      </button>
    </div>
  );
}
