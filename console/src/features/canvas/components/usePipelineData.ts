import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useCallback } from 'react';
import type { Agent } from '../../agents/model/agentRecord';
import { agentKeys, fetchAgents } from '../../agents/api/agents';
import { fetchPipelines, pipelineKeys, type PipelineRecord } from '../../pipelines/api/pipelines';

export interface PipelineData {
  loading: boolean;
  loaded: boolean;
  pipelines: PipelineRecord[];
  agents: Agent[];
  /** The last failed read's words while the reads are retried; null once both answered. */
  failure: string | null;
  refresh: () => Promise<void>;
  /** Asks again at once instead of waiting out the back-off. */
  retryNow: () => void;
}

// A failed read is asked again with a doubling pause (1 s, 2 s, ... up to 30 s) until it
// answers: the canvas keeps working meanwhile and says that it is retrying.
const KEEP_TRYING = { retry: true } as const;

/** The saved pipelines and the server's agents, read together. */
export function usePipelineData(): PipelineData {
  const client = useQueryClient();
  const pipelines = useQuery({
    queryKey: pipelineKeys.list(),
    queryFn: ({ signal }) => fetchPipelines(signal),
    ...KEEP_TRYING,
  });
  const agents = useQuery({
    queryKey: agentKeys.list(),
    queryFn: ({ signal }) => fetchAgents(signal),
    ...KEEP_TRYING,
  });
  const refresh = useCallback(async () => {
    await Promise.all([
      client.invalidateQueries({ queryKey: pipelineKeys.all }),
      client.invalidateQueries({ queryKey: agentKeys.list() }),
    ]);
  }, [client]);
  const retryNow = useCallback(() => {
    // A read waiting out its pause is cancelled first, or the new request would join the wait.
    const again = async (queryKey: readonly unknown[]): Promise<void> => {
      await client.cancelQueries({ queryKey, exact: true });
      await client.refetchQueries({ queryKey, exact: true });
    };
    void again(pipelineKeys.list());
    void again(agentKeys.list());
  }, [client]);
  const loaded = pipelines.isSuccess && agents.isSuccess;
  const failed = [pipelines, agents].find((q) => q.failureReason !== null);
  return {
    loading: pipelines.isPending || agents.isPending,
    loaded,
    pipelines: loaded ? pipelines.data : [],
    agents: loaded ? agents.data : [],
    failure: failed ? (failed.failureReason?.message ?? '') : null,
    refresh,
    retryNow,
  };
}
