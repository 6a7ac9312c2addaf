export type AgentStatus = 'running' | 'stopped' | 'error';

export interface Agent {
  id: string;
  name: string;
  description: string;
  status: AgentStatus;
  /** Engine as stored; "" for none (rule-based), "stream" means streaming. */
  engineType: string;
  inputTopic: string;
  /** Empty for a sink agent. */
  outputTopic: string;
  createdAt: string;
  lastActive: string | null;
  system: boolean;
  /** Engine configuration; {} when the server sent none (or something other than an object). */
  config: Record<string, unknown>;
}

/** What create and update send: the agent's fields, and its configuration only when it has keys. */
export interface AgentBody {
  name: string;
  description: string;
  inputTopic: string;
  outputTopic: string;
  engineType: string;
  config?: Record<string, unknown>;
}

/** Names of the server's own agents, which lists never show or count. */
const SYSTEM_AGENT_NAMES: ReadonlySet<string> = new Set(['orvex-chat', 'orvex-alert']);

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

/** The server's status lower-cased: running and stopped kept, none is stopped, anything else error. */
export function agentStatus(value: unknown): AgentStatus {
  if (value === undefined || value === null || value === '') return 'stopped';
  const status = typeof value === 'string' ? value.toLowerCase() : '';
  return status === 'running' || status === 'stopped' ? status : 'error';
}

/** A server agent record in the shape every page reads; null without a non-empty id and name. */
export function normalizeAgent(raw: unknown): Agent | null {
  if (!isRecord(raw)) return null;
  const id = text(raw.id);
  const name = text(raw.name);
  if (id === '' || name === '') return null;
  return {
    id,
    name,
    description: text(raw.description),
    status: agentStatus(raw.status),
    engineType: text(raw.engineType),
    inputTopic: text(raw.inputTopic),
    outputTopic: text(raw.outputTopic),
    createdAt: text(raw.createdAt),
    lastActive: typeof raw.lastActive === 'string' ? raw.lastActive : null,
    system: raw.system === true,
    config: isRecord(raw.config) ? raw.config : {},
  };
}

export function normalizeAgents(list: readonly unknown[]): Agent[] {
  return list.map(normalizeAgent).filter((agent): agent is Agent => agent !== null);
}

/** Agents the server runs for itself: flagged `system`, or one of its reserved names. */
export function isSystemAgent(agent: Pick<Agent, 'name' | 'system'>): boolean {
  return agent.system || SYSTEM_AGENT_NAMES.has(agent.name);
}

/** The agents a person manages: every agent except the system ones. */
export function visibleAgents(agents: readonly Agent[]): Agent[] {
  return agents.filter((agent) => !isSystemAgent(agent));
}

export function agentBody(fields: AgentBody): AgentBody {
  const { config, ...rest } = fields;
  return config && Object.keys(config).length > 0 ? { ...rest, config } : rest;
}
