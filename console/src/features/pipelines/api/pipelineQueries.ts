import {
  useMutation,
  useQuery,
  useQueryClient,
  type UseMutationResult,
  type UseQueryResult,
} from '@tanstack/react-query';
import {
  deployVersion,
  fetchPipeline,
  fetchPipelineMetrics,
  fetchPipelines,
  fetchVersionHistory,
  pipelineKeys,
  type MetricsAnswer,
  type PipelineRecord,
  type VersionHistory,
} from './pipelines';
import { isNotFoundMessage, POLL_MS } from '../model/pipelineLiveMetrics';

export function usePipelinesQuery(): UseQueryResult<PipelineRecord[]> {
  return useQuery({
    queryKey: pipelineKeys.list(),
    queryFn: ({ signal }) => fetchPipelines(signal),
  });
}

export function usePipelineQuery(id: string | undefined): UseQueryResult<PipelineRecord | null> {
  return useQuery({
    queryKey: pipelineKeys.detail(id ?? ''),
    queryFn: ({ signal }) => fetchPipeline(id ?? '', signal),
    enabled: Boolean(id),
  });
}

export function useVersionHistoryQuery(id: string | null): UseQueryResult<VersionHistory> {
  return useQuery({
    queryKey: pipelineKeys.versions(id ?? ''),
    queryFn: ({ signal }) => fetchVersionHistory(id ?? '', signal),
    enabled: Boolean(id),
  });
}

/** Polls a pipeline's metrics; a pipeline the server does not know stops the polling. */
export function usePipelineMetricsQuery(
  id: string | null | undefined,
): UseQueryResult<MetricsAnswer> {
  return useQuery({
    queryKey: pipelineKeys.metrics(id ?? ''),
    queryFn: ({ signal }) => fetchPipelineMetrics(id ?? '', signal),
    enabled: Boolean(id),
    refetchInterval: (query) => {
      const error = query.state.error;
      return error && isNotFoundMessage(error.message) ? false : POLL_MS;
    },
  });
}

export function useDeployVersion(id: string): UseMutationResult<unknown, Error, number> {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (version: number) => deployVersion(id, version),
    onSuccess: () => client.invalidateQueries({ queryKey: pipelineKeys.all }),
  });
}
