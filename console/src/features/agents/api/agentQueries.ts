import { useQuery, type UseQueryResult } from '@tanstack/react-query';
import type { Agent } from '../model/agentRecord';
import type { AgentStats } from '../store/useAgentStore';
import { agentKeys, fetchAgents, fetchEvents, fetchStats, type ActivityEvent } from './agents';

// The live channel writes agents and statistics into these same keys.

export function useAgentsQuery(): UseQueryResult<Agent[]> {
  return useQuery({ queryKey: agentKeys.list(), queryFn: ({ signal }) => fetchAgents(signal) });
}

export function useAgentStatsQuery(): UseQueryResult<AgentStats> {
  return useQuery({ queryKey: agentKeys.stats(), queryFn: ({ signal }) => fetchStats(signal) });
}

export function useRecentEventsQuery(limit: number): UseQueryResult<ActivityEvent[]> {
  return useQuery({
    queryKey: agentKeys.events(limit),
    queryFn: ({ signal }) => fetchEvents(limit, signal),
  });
}
