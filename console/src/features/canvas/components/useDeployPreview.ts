import { useQuery } from '@tanstack/react-query';
import {
  deployedVersionOf,
  fetchVersionGraph,
  fetchVersionHistory,
  pipelineKeys,
} from '../../pipelines/api/pipelines';
import type { PipelineGraph } from '../../pipelines/model/pipelineDiff';

export interface LiveVersion {
  version: number;
  graph: PipelineGraph;
}

async function readLiveVersion(
  pipelineId: string,
  signal: AbortSignal,
): Promise<LiveVersion | null> {
  const history = await fetchVersionHistory(pipelineId, signal);
  const version = deployedVersionOf(history);
  if (version === null || !history?.versions?.length) return null;
  return { version, graph: (await fetchVersionGraph(pipelineId, version)) ?? {} };
}

/** The deployed version of a pipeline and its graph; null hides the preview. */
export function useLiveVersion(pipelineId: string | null, round: number): LiveVersion | null {
  const query = useQuery({
    queryKey: [...pipelineKeys.versions(pipelineId ?? ''), 'live', round],
    queryFn: ({ signal }) => readLiveVersion(pipelineId ?? '', signal),
    enabled: Boolean(pipelineId),
  });
  return pipelineId && query.isSuccess ? query.data : null;
}
