import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useCallback, useEffect } from 'react';
import { useTranslation } from 'react-i18next';
import type { Agent } from '../../agents/model/agentRecord';
import { agentKeys, fetchAgents } from '../../agents/api/agents';
import { fetchPipelines, pipelineKeys, type PipelineRecord } from '../../pipelines/api/pipelines';
import { showToast } from '../../../shared/toast/useToastStore';

export interface PipelineData {
  loading: boolean;
  loaded: boolean;
  pipelines: PipelineRecord[];
  agents: Agent[];
  refresh: () => Promise<void>;
}

/** The saved pipelines and the server's agents, read together; a failure says so in a toast. */
export function usePipelineData(): PipelineData {
  const { t } = useTranslation();
  const client = useQueryClient();
  const pipelines = useQuery({
    queryKey: pipelineKeys.list(),
    queryFn: ({ signal }) => fetchPipelines(signal),
  });
  const agents = useQuery({
    queryKey: agentKeys.list(),
    queryFn: ({ signal }) => fetchAgents(signal),
  });
  const error = pipelines.error ?? agents.error;
  const errorAt = Math.max(pipelines.errorUpdatedAt, agents.errorUpdatedAt);
  useEffect(() => {
    if (error === null) return;
    const message = error.message !== '' ? error.message : '';
    showToast(
      message || t('canvas.load.listFailed', "Couldn't fetch pipelines, templates or agents"),
      'error',
    );
  }, [error, errorAt, t]);
  const refresh = useCallback(async () => {
    await Promise.all([
      client.invalidateQueries({ queryKey: pipelineKeys.all }),
      client.invalidateQueries({ queryKey: agentKeys.list() }),
    ]);
  }, [client]);
  const loaded = pipelines.isSuccess && agents.isSuccess;
  return {
    loading: pipelines.isPending || agents.isPending,
    loaded,
    pipelines: loaded ? pipelines.data : [],
    agents: loaded ? agents.data : [],
    refresh,
  };
}
