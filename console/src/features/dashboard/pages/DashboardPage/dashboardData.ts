import { apiGet } from '../../../../lib/http/client';
import { normalizeAgents, type Agent } from '../../../agents/model/agentRecord';
import type { AgentStats } from '../../../agents/store/useAgentStore';

export interface ActivityEvent {
  id: string;
  agentId: string;
  agentName: string;
  message: string;
  type: string;
  timestamp: string;
}

function text(value: unknown): string {
  if (typeof value === 'string') return value;
  return typeof value === 'number' ? String(value) : '';
}

function num(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

export function readAgents(answer: unknown): Agent[] {
  const list = Array.isArray(answer) ? answer : (answer as { agents?: unknown } | null)?.agents;
  return Array.isArray(list) ? normalizeAgents(list) : [];
}

export function readEvents(answer: unknown): ActivityEvent[] {
  const list = Array.isArray(answer) ? answer : (answer as { events?: unknown } | null)?.events;
  if (!Array.isArray(list)) return [];
  return list.map((raw: unknown, index) => {
    const event = (raw ?? {}) as Record<string, unknown>;
    return {
      id: text(event.id) || `event-${index}`,
      agentId: text(event.agentId),
      agentName: text(event.agentName),
      message: text(event.message),
      type: text(event.type),
      timestamp: text(event.timestamp),
    };
  });
}

export function readStats(answer: unknown): AgentStats {
  const stats = (answer ?? {}) as Record<string, unknown>;
  return {
    activeAgents: num(stats.activeAgents),
    eventsToday: num(stats.eventsToday),
    notificationsSent: num(stats.notificationsSent),
  };
}

export const fetchAgents = async (): Promise<Agent[]> => readAgents(await apiGet('/orvex/agents'));
export const fetchEvents = async (): Promise<ActivityEvent[]> =>
  readEvents(await apiGet('/orvex/events?limit=50'));
export const fetchStats = async (): Promise<AgentStats> => readStats(await apiGet('/orvex/stats'));

export function isRunning(agent: Agent): boolean {
  return agent.status.toLowerCase() === 'running';
}
