import { useQuery } from '@tanstack/react-query';
import { useCallback, useEffect, useState } from 'react';
import { agentKeys, fetchAgentsRaw, fetchGraph, fetchTopicStats } from '../../../agents/api/agents';
import { fetchPipelines, pipelineKeys } from '../../api/pipelines';
import { buildMonitorModel, readAgentList, type MonitorModel } from '../../model/monitorModel';
import type { TopicStat } from '../../model/pipelineMonitor';
import { useToastStore } from '../../../../shared/toast/useToastStore';

const REFRESH_MS = 8000;

async function loadModel(signal: AbortSignal): Promise<MonitorModel> {
  const [pipelines, agents, events, graph] = await Promise.all([
    fetchPipelines(signal),
    fetchAgentsRaw(signal),
    fetchTopicStats(signal),
    fetchGraph(signal).catch(() => null),
  ]);
  const stats = Array.isArray(events?.topics) ? (events.topics as TopicStat[]) : [];
  const nodes = Array.isArray(graph?.nodes) ? (graph.nodes as { id: string; type?: string }[]) : [];
  return buildMonitorModel(pipelines, readAgentList(agents), stats, nodes);
}

/** Loads at once and every 8 s; a failed refresh toasts and keeps what is on screen. */
export function useMonitorData(): {
  model: MonitorModel | null;
  updatedAt: number | null;
  loading: boolean;
  refresh: () => void;
} {
  const show = useToastStore((s) => s.show);
  const [manual, setManual] = useState(false);
  const query = useQuery({
    queryKey: [...pipelineKeys.all, 'monitor', ...agentKeys.all],
    queryFn: ({ signal }) => loadModel(signal),
    refetchInterval: REFRESH_MS,
  });
  const { error, errorUpdatedAt, refetch } = query;
  useEffect(() => {
    if (error) show(error.message, 'error');
  }, [error, errorUpdatedAt, show]);
  const refresh = useCallback((): void => {
    setManual(true);
    void refetch().finally(() => setManual(false));
  }, [refetch]);
  return {
    model: query.data ?? null,
    updatedAt: query.dataUpdatedAt === 0 ? null : query.dataUpdatedAt,
    loading: query.isPending || manual,
    refresh,
  };
}
