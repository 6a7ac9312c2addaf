export interface Agent {
  id: string;
  name: string;
  description: string;
  status: string;
  engineType: string;
  inputTopic: string;
  outputTopic: string;
  createdAt: string;
  lastActive: string | null;
  system: boolean;
  config: Record<string, unknown>;
}

function text(value: unknown, fallback = ''): string {
  return typeof value === 'string' ? value : fallback;
}

/** A server agent record in the shape every page reads; null when it has no id. */
export function normalizeAgent(raw: unknown): Agent | null {
  if (raw === null || typeof raw !== 'object') return null;
  const record = raw as Record<string, unknown>;
  if (record.id === undefined || record.id === null) return null;
  const config = record.config;
  return {
    id: String(record.id),
    name: text(record.name),
    description: text(record.description),
    status: text(record.status, 'stopped') || 'stopped',
    engineType: text(record.engineType),
    inputTopic: text(record.inputTopic),
    outputTopic: text(record.outputTopic),
    createdAt: text(record.createdAt),
    lastActive: typeof record.lastActive === 'string' ? record.lastActive : null,
    system: record.system === true,
    config:
      config !== null && typeof config === 'object' ? (config as Record<string, unknown>) : {},
  };
}

export function normalizeAgents(list: readonly unknown[]): Agent[] {
  return list.map(normalizeAgent).filter((agent): agent is Agent => agent !== null);
}
