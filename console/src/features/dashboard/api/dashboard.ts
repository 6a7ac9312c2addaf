import { apiGet } from '../../../lib/http/client';
import { readClusterSnapshot, type ClusterSnapshot } from '../components/clusterHealth';
import { readStreamingRows, type StreamingRow } from '../components/streamingMetrics';

// The dashboard's own tiles: cluster health and the streaming agents' storage.

export const dashboardKeys = {
  all: ['dashboard'] as const,
  cluster: () => [...dashboardKeys.all, 'cluster'] as const,
  streaming: () => [...dashboardKeys.all, 'streaming'] as const,
};

export async function fetchClusterSnapshot(signal?: AbortSignal): Promise<ClusterSnapshot> {
  return readClusterSnapshot(await apiGet('/orvex/cluster/topology', signal));
}

export async function fetchStreamingRows(signal?: AbortSignal): Promise<StreamingRow[]> {
  return readStreamingRows(await apiGet('/orvex/streaming/metrics', signal));
}
