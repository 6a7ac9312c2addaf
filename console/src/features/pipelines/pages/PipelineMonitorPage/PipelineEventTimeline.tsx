import { useQuery } from '@tanstack/react-query';
import { useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { fetchPipelineTrajectories, trajectoryKeys } from '../../api/trajectories';
import { outcomeTone } from '../../model/trajectories';
import { TrajectoryInspector } from './TrajectoryInspector';

const DOT: Record<string, string> = {
  ok: 'bg-emerald-500',
  error: 'bg-rose-500',
  progress: 'bg-amber-400',
};

/** The pipeline's last 200 trajectories as dots; a click opens the inspector. */
export function PipelineEventTimeline({ pipelineId }: { pipelineId: string }): ReactElement {
  const { t } = useTranslation();
  const [selected, setSelected] = useState<string | null>(null);
  const query = useQuery({
    queryKey: trajectoryKeys.ofPipeline(pipelineId),
    queryFn: ({ signal }) => fetchPipelineTrajectories(pipelineId, signal),
  });
  // A timeline that cannot be read shows as empty.
  const list = query.isError ? [] : (query.data ?? null);

  if (list === null)
    return (
      <p className="text-xs text-slate-400">
        {t('monitor.timelineLoading', 'Loading trajectory timeline…')}
      </p>
    );
  if (list.length === 0)
    return (
      <p className="text-xs text-slate-400">
        {t('monitor.timelineEmpty', 'No event trajectories captured yet for this pipeline.')}
      </p>
    );
  return (
    <section className="flex flex-col gap-2" data-testid="event-timeline">
      <h3 className="text-sm font-medium text-slate-200">
        {t('monitor.timelineTitle', 'Event timeline')} ({list.length})
      </h3>
      <p className="text-xs text-slate-400">
        {t('monitor.timelineHint', 'Click a dot to inspect, then "Compare" to diff.')}
      </p>
      <div className="flex flex-wrap gap-1">
        {list.map((tr) => (
          <button
            key={tr.trajectoryId}
            type="button"
            title={`${tr.eventId ?? ''} — ${tr.outcome ?? ''} — ${tr.durationMs ?? 0}ms`}
            aria-label={`${tr.eventId ?? ''} — ${tr.outcome ?? ''} — ${tr.durationMs ?? 0}ms`}
            onClick={() => setSelected(tr.trajectoryId)}
            className={`h-3 w-3 rounded-full ${DOT[outcomeTone(tr.outcome)]} ${selected === tr.trajectoryId ? 'ring-2 ring-white' : ''}`}
          />
        ))}
      </div>
      {selected ? (
        <TrajectoryInspector
          key={selected}
          trajectoryId={selected}
          others={list.filter((x) => x.trajectoryId !== selected).slice(0, 30)}
          onSelect={setSelected}
          onClose={() => setSelected(null)}
        />
      ) : null}
    </section>
  );
}
