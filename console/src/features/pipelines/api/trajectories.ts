import { apiGet, apiPost } from '../../../lib/http/client';
import type { Trajectory, TrajectorySummary } from '../model/trajectories';

const enc = encodeURIComponent;

export const trajectoryKeys = {
  all: ['trajectories'] as const,
  ofPipeline: (pipelineId: string) => [...trajectoryKeys.all, 'pipeline', pipelineId] as const,
  one: (id: string) => [...trajectoryKeys.all, 'one', id] as const,
};

export async function fetchPipelineTrajectories(
  pipelineId: string,
  signal?: AbortSignal,
): Promise<TrajectorySummary[]> {
  const answer = await apiGet<{ trajectories?: TrajectorySummary[] } | null>(
    `/orvex/pipeline-trajectories/${enc(pipelineId)}?limit=200`,
    signal,
  );
  return Array.isArray(answer?.trajectories) ? answer.trajectories : [];
}

export function fetchTrajectory(id: string, signal?: AbortSignal): Promise<Trajectory> {
  return apiGet<Trajectory>(`/orvex/trajectories/${enc(id)}`, signal);
}

export function replayTrajectory(
  id: string,
  mode: 'mocked' | 'live',
): Promise<{ replayTrajectoryId?: string }> {
  return apiPost<{ replayTrajectoryId?: string }>(`/orvex/trajectories/${enc(id)}/replay`, {
    mode,
  });
}
