import { useCallback } from 'react';
import type { Agent } from '../../../agents/model/agentRecord';
import type { AgentStats } from '../../../agents/store/useAgentStore';
import type { ActivityEvent } from '../../../agents/api/agents';
import {
  useAgentStatsQuery,
  useAgentsQuery,
  useRecentEventsQuery,
} from '../../../agents/api/agentQueries';

export interface DashboardData {
  loading: boolean;
  failed: boolean;
  agents: Agent[];
  stats: AgentStats;
  events: ActivityEvent[];
  reload: () => void;
}

const NO_STATS: AgentStats = { activeAgents: 0, eventsToday: 0, notificationsSent: 0 };
const RECENT_EVENTS = 50;

/** Agents, recent events and statistics; the live channel keeps agents and statistics current. */
export function useDashboardData(): DashboardData {
  const agents = useAgentsQuery();
  const events = useRecentEventsQuery(RECENT_EVENTS);
  const stats = useAgentStatsQuery();
  const all = [agents, events, stats];
  const refetchAgents = agents.refetch;
  const refetchEvents = events.refetch;
  const refetchStats = stats.refetch;
  const reload = useCallback(() => {
    void refetchAgents();
    void refetchEvents();
    void refetchStats();
  }, [refetchAgents, refetchEvents, refetchStats]);
  return {
    loading: all.some((query) => query.isPending && query.isFetching),
    failed: all.some((query) => query.isError),
    agents: agents.data ?? [],
    stats: stats.data ?? NO_STATS,
    events: events.data ?? [],
    reload,
  };
}
