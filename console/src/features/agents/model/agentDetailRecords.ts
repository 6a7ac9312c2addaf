// Readers for the answers the agent detail page shows; missing or odd members become defaults.

type Raw = Record<string, unknown>;

function isRecord(value: unknown): value is Raw {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

function text(value: unknown): string {
  if (typeof value === 'string') return value;
  return typeof value === 'number' ? String(value) : '';
}

function num(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

/** An array answer, or the array under `member`. */
function listOf(answer: unknown, member: string): unknown[] {
  if (Array.isArray(answer)) return answer;
  const inner = isRecord(answer) ? answer[member] : undefined;
  return Array.isArray(inner) ? inner : [];
}

export interface Revision {
  revision: number;
  note: string;
  createdAt: string;
  /** The agent snapshot as JSON text. */
  config: string;
}

export function readRevisions(answer: unknown): Revision[] {
  return listOf(answer, 'revisions')
    .filter(isRecord)
    .map((raw) => ({
      revision: num(raw.revision),
      note: text(raw.note),
      createdAt: text(raw.createdAt),
      config: typeof raw.config === 'string' ? raw.config : JSON.stringify(raw.config ?? {}),
    }));
}

export interface AuditEntry {
  id: string;
  action: string;
  userId: string;
  createdAt: string;
  success: boolean;
}

export function readAuditEntries(answer: unknown): AuditEntry[] {
  return listOf(answer, 'entries')
    .filter(isRecord)
    .map((raw, index) => ({
      id: text(raw.id) || `entry-${index}`,
      action: text(raw.action),
      userId: text(raw.userId),
      createdAt: text(raw.createdAt),
      success: raw.success !== false,
    }));
}

export interface PipelineUse {
  id: string;
  name: string;
  agentCount: number;
}

function agentCount(raw: Raw): number {
  if (Array.isArray(raw.agentIds)) return raw.agentIds.length;
  return Array.isArray(raw.agents) ? raw.agents.length : 0;
}

/** Pipelines need a string id and name; others are left out. */
export function readPipelinesUsing(answer: unknown): PipelineUse[] {
  return listOf(answer, 'pipelines')
    .filter(isRecord)
    .filter((raw) => typeof raw.id === 'string' && typeof raw.name === 'string')
    .map((raw) => ({
      id: raw.id as string,
      name: raw.name as string,
      agentCount: agentCount(raw),
    }));
}

export interface PlannedAction {
  type: string;
  target: string;
  parameters: unknown;
}

export interface ToolCall {
  toolName: string;
  input: unknown;
}

export interface TestResult {
  durationMs: number;
  usedRunningEngine: boolean;
  error: string;
  reasoning: string;
  /** 0–1, or null when the engine gave none. */
  confidence: number | null;
  actions: PlannedAction[];
  toolCalls: ToolCall[];
}

export function readTestResult(answer: unknown): TestResult {
  const raw = isRecord(answer) ? answer : {};
  return {
    durationMs: num(raw.durationMs),
    usedRunningEngine: raw.usedRunningEngine === true,
    error: text(raw.error),
    reasoning: text(raw.reasoning),
    confidence: typeof raw.confidence === 'number' ? raw.confidence : null,
    actions: listOf(raw.actions, '')
      .filter(isRecord)
      .map((a) => ({ type: text(a.type), target: text(a.target), parameters: a.parameters })),
    toolCalls: listOf(raw.toolCalls, '')
      .filter(isRecord)
      .map((c) => ({ toolName: text(c.toolName), input: c.input })),
  };
}

export interface ReviewAnswer {
  warnings: string[];
  reviewed: boolean;
}

export function readReviewAnswer(answer: unknown): ReviewAnswer {
  const raw = isRecord(answer) ? answer : {};
  return {
    warnings: listOf(raw.warnings, '').filter((w): w is string => typeof w === 'string'),
    reviewed: raw.reviewed === true,
  };
}

export interface TopicCount {
  topic: string;
  eventCount: number;
  eventCount24h: number;
}

export function readTopicCounts(answer: unknown): TopicCount[] {
  return listOf(isRecord(answer) ? answer.topics : [], '')
    .filter(isRecord)
    .map((raw) => ({
      topic: text(raw.topic),
      eventCount: num(raw.eventCount),
      eventCount24h: num(raw.eventCount24h),
    }));
}

export function readWebhookTopics(answer: unknown): string[] {
  return listOf(isRecord(answer) ? answer.webhookTopics : [], '').filter(
    (t): t is string => typeof t === 'string',
  );
}
