import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { StreamingSnapshot } from '../../api/streamingMetrics';
import { formatStateNumber } from '../../model/stateFormat';

function Tile({ label, value }: { label: string; value: string }): ReactElement {
  return (
    <div className="flex flex-col rounded-lg border border-slate-800 bg-slate-900 p-3">
      <span className="text-xs text-slate-400">{label}</span>
      <span className="text-lg font-semibold text-slate-100">{value}</span>
    </div>
  );
}

export function HeadlineTiles({ snapshot }: { snapshot: StreamingSnapshot }): ReactElement {
  const { t, i18n } = useTranslation();
  const n = (value: number) => formatStateNumber(value, i18n.language);
  return (
    <div className="flex flex-col gap-2">
      <div className="grid grid-cols-2 gap-3 sm:grid-cols-4">
        <Tile
          label={t('agents.metrics.tiles.perMinute', 'Events / min (now)')}
          value={n(snapshot.eventsPerMinute)}
        />
        <Tile
          label={t('agents.metrics.tiles.inRange', 'Events in range')}
          value={n(snapshot.totalEventsInRange)}
        />
        <Tile
          label={t('agents.metrics.tiles.allTime', 'Events (all time)')}
          value={n(snapshot.totalEventsAllTime)}
        />
        <Tile
          label={t('agents.metrics.tiles.keys', 'Distinct keys')}
          value={n(snapshot.trackedKeyCount)}
        />
      </div>
      <p className="text-xs">
        {snapshot.fromCollector ? (
          <span
            className="rounded bg-emerald-900/60 px-2 py-0.5 text-emerald-200"
            title={t('agents.metrics.source.collectorHint', 'High-fidelity per-field metrics')}
          >
            {t('agents.metrics.source.collector', 'streaming collector')}
          </span>
        ) : (
          <span
            className="rounded bg-amber-900/60 px-2 py-0.5 text-amber-200"
            title={t(
              'agents.metrics.source.platformHint',
              'Degraded fallback: no per-field breakdown or top keys',
            )}
          >
            {t('agents.metrics.source.platform', 'platform events')}
          </span>
        )}
      </p>
    </div>
  );
}
