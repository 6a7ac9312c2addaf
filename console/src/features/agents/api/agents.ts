import { apiDelete, apiGet, apiPost, apiPut } from '../../../lib/http/client';
import { normalizeAgent, normalizeAgents, type Agent } from '../model/agentRecord';
import type { AgentStats } from '../store/useAgentStore';

// The agent runtime's endpoints: the agents, their graph, their events and counters.

export interface ActivityEvent {
  id: string;
  agentId: string;
  agentName: string;
  message: string;
  type: string;
  timestamp: string;
}

export interface GraphAnswer {
  nodes?: unknown;
  edges?: unknown;
}

export interface TopicStatsAnswer {
  topics?: unknown;
}

const enc = encodeURIComponent;

export const agentPaths = {
  list: (): string => '/orvex/agents',
  one: (id: string): string => `/orvex/agents/${enc(id)}`,
  clone: (id: string): string => `/orvex/agents/${enc(id)}/clone`,
  start: (id: string): string => `/orvex/agents/${enc(id)}/start`,
  stop: (id: string): string => `/orvex/agents/${enc(id)}/stop`,
  import: (): string => '/orvex/agents/import',
  stats: (): string => '/orvex/stats',
  events: (limit?: number): string =>
    limit === undefined ? '/orvex/events' : `/orvex/events?limit=${limit}`,
  graph: (): string => '/orvex/graph',
};

export const agentKeys = {
  all: ['agents'] as const,
  list: () => [...agentKeys.all, 'list'] as const,
  stats: () => [...agentKeys.all, 'stats'] as const,
  events: (limit?: number) => [...agentKeys.all, 'events', limit ?? 'all'] as const,
  graph: () => [...agentKeys.all, 'graph'] as const,
};

function text(value: unknown): string {
  if (typeof value === 'string') return value;
  return typeof value === 'number' ? String(value) : '';
}

function num(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

/** The list answer is an array, or an object whose `agents` is the array. */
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

export async function fetchAgents(signal?: AbortSignal): Promise<Agent[]> {
  return readAgents(await apiGet(agentPaths.list(), signal));
}

/** The list answer as the server sent it, for readers that keep more fields. */
export function fetchAgentsRaw(signal?: AbortSignal): Promise<unknown> {
  return apiGet(agentPaths.list(), signal);
}

export async function fetchEvents(limit: number, signal?: AbortSignal): Promise<ActivityEvent[]> {
  return readEvents(await apiGet(agentPaths.events(limit), signal));
}

export function fetchTopicStats(signal?: AbortSignal): Promise<TopicStatsAnswer | null> {
  return apiGet<TopicStatsAnswer | null>(agentPaths.events(), signal);
}

export async function fetchStats(signal?: AbortSignal): Promise<AgentStats> {
  return readStats(await apiGet(agentPaths.stats(), signal));
}

export function fetchGraph(signal?: AbortSignal): Promise<GraphAnswer | null> {
  return apiGet<GraphAnswer | null>(agentPaths.graph(), signal);
}

export function createAgent(body: unknown): Promise<{ id?: unknown } | null> {
  return apiPost<{ id?: unknown } | null>(agentPaths.list(), body);
}

export function updateAgent(id: string, body: unknown): Promise<unknown> {
  return apiPut(agentPaths.one(id), body);
}

export const MALFORMED_AGENT = 'Server returned a malformed agent payload';

/** An answer that must be one agent (create, clone, import); anything else is an error. */
export function readAgentAnswer(answer: unknown): Agent {
  const agent = normalizeAgent(answer);
  if (!agent) throw new Error(MALFORMED_AGENT);
  return agent;
}

export async function postAgent(body: unknown): Promise<Agent> {
  return readAgentAnswer(await createAgent(body));
}

export function deleteAgent(id: string): Promise<unknown> {
  return apiDelete(agentPaths.one(id));
}

export async function cloneAgent(id: string, name: string): Promise<Agent> {
  return readAgentAnswer(await apiPost(agentPaths.clone(id), { name: name.trim() }));
}

export async function importAgent(yaml: string): Promise<Agent> {
  return readAgentAnswer(await apiPost(agentPaths.import(), { yaml }));
}

export function startAgent(id: string): Promise<{ status?: unknown } | null> {
  return apiPost<{ status?: unknown } | null>(agentPaths.start(id));
}

export function stopAgent(id: string): Promise<{ status?: unknown } | null> {
  return apiPost<{ status?: unknown } | null>(agentPaths.stop(id));
}
