import { useCallback, useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';
import { Network } from 'lucide-react';
import { apiGet } from '../../../lib/http/client';
import { meansUnavailable, readClusterSnapshot, type ClusterSnapshot } from './clusterHealth';
import { usePoll } from './usePoll';

export const CLUSTER_POLL_MS = 10000;

const levelStyle: Record<ClusterSnapshot['level'], string> = {
  GREEN: 'border-emerald-700/60 bg-emerald-950/40 text-emerald-200',
  AMBER: 'border-amber-700/60 bg-amber-950/40 text-amber-200',
  RED: 'border-rose-700/60 bg-rose-950/40 text-rose-200',
};

/** The cluster's health in one line; hidden where the cluster view is not available. */
export function ClusterHealthBanner(): ReactElement | null {
  const { t } = useTranslation();
  const [snapshot, setSnapshot] = useState<ClusterSnapshot | null>(null);
  const [unavailable, setUnavailable] = useState(false);
  const read = useCallback(async (signal: AbortSignal) => {
    try {
      const answer = await apiGet('/orvex/cluster/topology', signal);
      if (signal.aborted) return;
      setSnapshot(readClusterSnapshot(answer));
      setUnavailable(false);
    } catch (error) {
      // Other failures keep the last snapshot on screen.
      if (!signal.aborted && meansUnavailable(error)) setUnavailable(true);
    }
  }, []);
  usePoll(read, CLUSTER_POLL_MS);
  if (unavailable || snapshot === null) return null;
  return (
    <Link
      to="/settings/cluster"
      data-testid="cluster-health"
      className={`flex flex-wrap items-center gap-x-2 gap-y-1 rounded-lg border px-4 py-2 text-sm ${levelStyle[snapshot.level]}`}
    >
      <Network aria-hidden="true" className="h-4 w-4" />
      <span className="font-semibold">{snapshot.level}</span>
      <span>
        {t('dashboard.cluster.nodes', '{{count}} nodes', { count: snapshot.nodeCount })}
        {' · '}
        {t('dashboard.cluster.primary', 'primary={{node}}', { node: snapshot.primary })}
        {snapshot.drift > 0
          ? t('dashboard.cluster.drift', ' · drift Δ{{drift}}', { drift: snapshot.drift })
          : null}
        {snapshot.concurrent > 0
          ? t('dashboard.cluster.concurrent', ' · {{count}} concurrent', {
              count: snapshot.concurrent,
            })
          : null}
      </span>
      {snapshot.issue !== null ? <span className="opacity-90">{snapshot.issue}</span> : null}
    </Link>
  );
}
