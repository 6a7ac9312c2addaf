/** Trajectories of events through a pipeline: records, outcome tones and the side-by-side diff. */

export interface LlmCall {
  provider?: string;
  model?: string;
  promptTokens?: number;
  completionTokens?: number;
  latencyMs?: number;
  estimatedCostUsd?: number;
}

export interface McpCall {
  pluginId?: string;
  toolName?: string;
  success?: boolean;
  latencyMs?: number;
}

export interface Hop {
  nodeId?: string;
  label?: string | null;
  engine?: string | null;
  durationMs?: number;
  input?: string | null;
  output?: string | null;
  error?: string | null;
  llmCalls?: LlmCall[];
  mcpCalls?: McpCall[];
  pvscConsensus?: { accepts?: number; rejects?: number; committed?: boolean } | null;
}

export interface TrajectorySummary {
  trajectoryId: string;
  eventId?: string;
  outcome?: string;
  durationMs?: number;
}

export interface Trajectory extends TrajectorySummary {
  hops?: Hop[];
  replayMode?: string | null;
}

export type OutcomeTone = 'ok' | 'error' | 'progress';

export function outcomeTone(outcome: string | undefined): OutcomeTone {
  if (outcome === 'ok') return 'ok';
  if (outcome === 'error') return 'error';
  return 'progress';
}

export interface HopPair {
  index: number;
  a: Hop | undefined;
  b: Hop | undefined;
  divergent: boolean;
}

const orNull = (v: string | null | undefined): string | null => v ?? null;

/** Hop i of each side per row, as many rows as the longer side; a differing row is divergent. */
export function pairHops(a: readonly Hop[], b: readonly Hop[]): HopPair[] {
  const rows: HopPair[] = [];
  for (let i = 0; i < Math.max(a.length, b.length); i += 1) {
    const x = a[i];
    const y = b[i];
    const divergent =
      !x ||
      !y ||
      x.nodeId !== y.nodeId ||
      orNull(x.output) !== orNull(y.output) ||
      orNull(x.error) !== orNull(y.error);
    rows.push({ index: i, a: x, b: y, divergent });
  }
  return rows;
}

/** "openai/gpt-4o · 120→30 tokens · 850 ms · $0.0012", with the word for tokens given. */
export function llmCallLine(c: LlmCall, tokens: string): string {
  const cost = (c.estimatedCostUsd ?? 0).toFixed(4);
  return `${c.provider ?? ''}/${c.model ?? ''} · ${c.promptTokens ?? 0}→${c.completionTokens ?? 0} ${tokens} · ${c.latencyMs ?? 0} ms · $${cost}`;
}

/** The PVSC dissent figures, when any guardian rejected. */
export function dissent(h: Hop): { accepts: number; total: number; committed: boolean } | null {
  const c = h.pvscConsensus;
  if (!c || !(c.rejects && c.rejects > 0)) return null;
  const accepts = c.accepts ?? 0;
  return { accepts, total: accepts + c.rejects, committed: Boolean(c.committed) };
}
