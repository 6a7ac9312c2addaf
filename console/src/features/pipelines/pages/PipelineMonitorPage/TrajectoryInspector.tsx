import { useQuery } from '@tanstack/react-query';
import { useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { fetchTrajectory, replayTrajectory, trajectoryKeys } from '../../api/trajectories';
import type { Trajectory, TrajectorySummary } from '../../model/trajectories';
import { HopList } from './HopList';
import { TrajectoryCompare } from './TrajectoryCompare';

interface Props {
  trajectoryId: string;
  others: TrajectorySummary[];
  onSelect: (id: string) => void;
  onClose: () => void;
}

const REPLAY_LOAD_DELAY_MS = 400;

export function TrajectoryInspector({ trajectoryId, others, onClose }: Props): ReactElement {
  const { t } = useTranslation();
  const [b, setB] = useState<Trajectory | null>(null);
  const [picking, setPicking] = useState(false);
  const [replaying, setReplaying] = useState(false);
  const [current, setCurrent] = useState(trajectoryId);
  const a =
    useQuery({
      queryKey: trajectoryKeys.one(current),
      queryFn: ({ signal }) => fetchTrajectory(current, signal),
    }).data ?? null;

  const replay = (mode: 'mocked' | 'live'): void => {
    if (!a) return;
    setReplaying(true);
    replayTrajectory(a.trajectoryId, mode)
      .then((answer) => {
        const next = answer?.replayTrajectoryId;
        if (!next) return;
        window.setTimeout(() => {
          setB(null);
          setCurrent(next);
        }, REPLAY_LOAD_DELAY_MS);
      })
      .catch(() => undefined)
      .finally(() => setReplaying(false));
  };
  const close = (): void => {
    setB(null);
    onClose();
  };
  const button = 'rounded-md bg-slate-800 px-2 py-1 text-xs text-slate-200 disabled:opacity-50';
  if (!a) return <div className="text-xs text-slate-400">…</div>;
  const outcome =
    a.outcome === 'ok' || a.outcome === 'error'
      ? a.outcome
      : t('monitor.inProgress', 'in progress');
  return (
    <div
      className="flex flex-col gap-2 rounded-md border border-slate-700 p-3"
      data-testid="trajectory-inspector"
    >
      <div className="flex flex-wrap items-center gap-2 text-sm text-slate-200">
        <span className="font-medium">
          {t('monitor.trajectory', 'Trajectory')} {a.trajectoryId.slice(0, 14)}…
        </span>
        <span>{outcome}</span>
        <span>{a.durationMs ?? 0}ms</span>
        <span>
          {(a.hops ?? []).length} {t('monitor.hops', 'hops')}
        </span>
        {a.replayMode ? (
          <span className="text-amber-300">
            {t('monitor.replay', 'replay')} [{a.replayMode}]
          </span>
        ) : null}
        <span className="ml-auto flex gap-1">
          <button
            type="button"
            className={button}
            disabled={replaying}
            onClick={() => replay('mocked')}
          >
            {t('monitor.replayMocked', 'Replay (mocked)')}
          </button>
          <button
            type="button"
            className={button}
            disabled={replaying}
            onClick={() => replay('live')}
          >
            {t('monitor.replayLive', 'Replay (live)')}
          </button>
          <button type="button" className={button} onClick={() => setPicking((v) => !v)}>
            {t('monitor.compare', 'Compare')}
          </button>
          <button type="button" className={button} onClick={close}>
            {t('monitor.close', 'Close')}
          </button>
        </span>
      </div>
      {picking ? (
        <div className="flex flex-col gap-1 text-xs">
          <span className="text-slate-400">
            {t('monitor.pickSecond', 'Pick a second trajectory to diff with:')}
          </span>
          {others.map((o) => (
            <button
              key={o.trajectoryId}
              type="button"
              className="text-left text-indigo-300"
              onClick={() => {
                setPicking(false);
                fetchTrajectory(o.trajectoryId)
                  .then(setB)
                  .catch(() => undefined);
              }}
            >
              {o.eventId} ({o.outcome})
            </button>
          ))}
        </div>
      ) : null}
      {b ? <TrajectoryCompare a={a} b={b} /> : <HopList hops={a.hops ?? []} />}
    </div>
  );
}
