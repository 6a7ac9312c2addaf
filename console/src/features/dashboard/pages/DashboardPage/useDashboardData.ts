import { useCallback, useEffect, useState } from 'react';
import { useAgentStore } from '../../../agents/store/useAgentStore';
import { fetchAgents, fetchEvents, fetchStats, type ActivityEvent } from './dashboardData';

export interface DashboardData {
  loading: boolean;
  failed: boolean;
  events: ActivityEvent[];
  reload: () => void;
}

/**
 * Loads agents, events and statistics together; agents and statistics go into the shared agent
 * store (the live channel keeps them current), events stay with the page.
 */
export function useDashboardData(): DashboardData {
  const [loading, setLoading] = useState(true);
  const [failed, setFailed] = useState(false);
  const [events, setEvents] = useState<ActivityEvent[]>([]);
  const [round, setRound] = useState(0);
  useEffect(() => {
    let alive = true;
    const load = async (): Promise<void> => {
      const results = await Promise.allSettled([fetchAgents(), fetchEvents(), fetchStats()]);
      if (!alive) return;
      const [agents, loaded, stats] = results;
      const store = useAgentStore.getState();
      if (agents.status === 'fulfilled') store.setAgents(agents.value);
      if (loaded.status === 'fulfilled') setEvents(loaded.value);
      if (stats.status === 'fulfilled') store.setStats(stats.value);
      setFailed(results.some((result) => result.status === 'rejected'));
      setLoading(false);
    };
    void load();
    return () => {
      alive = false;
    };
  }, [round]);
  const reload = useCallback(() => {
    setLoading(true);
    setFailed(false);
    setRound((value) => value + 1);
  }, []);
  return { loading, failed, events, reload };
}
