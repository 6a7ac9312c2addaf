import type { Agent, AgentStatus } from './agentRecord';
import { normalizeEngine, type EngineType } from './engineTypes';

// The list page's filters, order and pages, all kept in the address so a view can be bookmarked.

export type EngineFilter = 'all' | EngineType;
export type StatusFilter = 'all' | AgentStatus;
export type AgentSort = 'newest' | 'oldest' | 'name-asc' | 'name-desc' | 'running';

export interface AgentListView {
  search: string;
  engine: EngineFilter;
  status: StatusFilter;
  sort: AgentSort;
  page: number;
}

export const PAGE_SIZE = 10;

export const AGENT_SORTS: readonly AgentSort[] = [
  'newest',
  'oldest',
  'name-asc',
  'name-desc',
  'running',
];
const ENGINE_FILTERS: readonly EngineFilter[] = ['all', 'rule-based', 'llm', 'mcp', 'streaming'];
const STATUS_FILTERS: readonly StatusFilter[] = ['all', 'running', 'stopped', 'error'];

function oneOf<T extends string>(value: string | null, allowed: readonly T[], fallback: T): T {
  return allowed.find((entry) => entry === value) ?? fallback;
}

/** Reads the view from the address; unknown values fall back to the defaults. */
export function readListView(params: URLSearchParams): AgentListView {
  const page = Number.parseInt(params.get('page') ?? '', 10);
  return {
    search: params.get('q') ?? '',
    engine: oneOf(params.get('engine'), ENGINE_FILTERS, 'all'),
    status: oneOf(params.get('status'), STATUS_FILTERS, 'all'),
    sort: oneOf(params.get('sort'), AGENT_SORTS, 'newest'),
    page: Number.isFinite(page) && page > 1 ? page : 1,
  };
}

/** Writes the view into the address, leaving defaults out and other parameters alone. */
export function writeListView(params: URLSearchParams, view: AgentListView): URLSearchParams {
  const next = new URLSearchParams(params);
  const set = (key: string, value: string, fallback: string): void => {
    if (value === fallback) next.delete(key);
    else next.set(key, value);
  };
  set('q', view.search, '');
  set('engine', view.engine, 'all');
  set('status', view.status, 'all');
  set('sort', view.sort, 'newest');
  set('page', String(view.page), '1');
  return next;
}

export function hasFilters(view: AgentListView): boolean {
  return view.search !== '' || view.engine !== 'all' || view.status !== 'all';
}

/** An agent without an engine is rule-based; "stream" is streaming. */
export function agentEngine(agent: Pick<Agent, 'engineType'>): EngineType | null {
  return agent.engineType === '' ? 'rule-based' : normalizeEngine(agent.engineType);
}

function matches(agent: Agent, view: AgentListView): boolean {
  const needle = view.search.toLowerCase();
  if (needle !== '') {
    const haystack = [agent.name, agent.description, agent.inputTopic, agent.outputTopic]
      .join(' ')
      .toLowerCase();
    if (!haystack.includes(needle)) return false;
  }
  if (view.engine !== 'all' && agentEngine(agent) !== view.engine) return false;
  return view.status === 'all' || agent.status === view.status;
}

export function filterAgents(agents: readonly Agent[], view: AgentListView): Agent[] {
  return agents.filter((agent) => matches(agent, view));
}

const STATUS_RANK: Record<AgentStatus, number> = { running: 0, stopped: 1, error: 2 };

function byCreated(a: Agent, b: Agent): number {
  if (a.createdAt === b.createdAt) return 0;
  return a.createdAt < b.createdAt ? -1 : 1;
}

const compare: Record<AgentSort, (a: Agent, b: Agent) => number> = {
  newest: (a, b) => byCreated(b, a),
  oldest: byCreated,
  'name-asc': (a, b) => a.name.localeCompare(b.name),
  'name-desc': (a, b) => b.name.localeCompare(a.name),
  running: (a, b) => STATUS_RANK[a.status] - STATUS_RANK[b.status],
};

/** A sorted copy; equal entries keep their order. */
export function sortAgents(agents: readonly Agent[], sort: AgentSort): Agent[] {
  return [...agents].sort(compare[sort]);
}

export function pageCount(total: number): number {
  return Math.max(1, Math.ceil(total / PAGE_SIZE));
}

/** The rows of one page; a page past the end shows the last one. */
export function pageRows<T>(rows: readonly T[], page: number): { rows: T[]; page: number } {
  const current = Math.min(Math.max(1, page), pageCount(rows.length));
  const start = (current - 1) * PAGE_SIZE;
  return { rows: rows.slice(start, start + PAGE_SIZE), page: current };
}
