import { useQuery } from '@tanstack/react-query';
import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';
import { Network } from 'lucide-react';
import { dashboardKeys, fetchClusterSnapshot } from '../api/dashboard';
import { meansUnavailable, type ClusterSnapshot } from './clusterHealth';

export const CLUSTER_POLL_MS = 10000;

const levelStyle: Record<ClusterSnapshot['level'], string> = {
  GREEN: 'border-emerald-700/60 bg-emerald-950/40 text-emerald-200',
  AMBER: 'border-amber-700/60 bg-amber-950/40 text-amber-200',
  RED: 'border-rose-700/60 bg-rose-950/40 text-rose-200',
};

/** The cluster's health in one line; hidden where the cluster view is not available. */
export function ClusterHealthBanner(): ReactElement | null {
  const { t } = useTranslation();
  // A failed read keeps the last snapshot on screen; "not available here" hides the banner.
  const query = useQuery({
    queryKey: dashboardKeys.cluster(),
    queryFn: ({ signal }) => fetchClusterSnapshot(signal),
    refetchInterval: CLUSTER_POLL_MS,
  });
  const snapshot = query.data ?? null;
  const unavailable = query.error !== null && meansUnavailable(query.error);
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
