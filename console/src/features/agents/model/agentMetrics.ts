// The health card's reading of GET /orvex/agents/{id}/metrics and its number formats.

export interface AgentMetrics {
  eventsInWindow: number;
  eventsOutWindow: number;
  inputTopic: string;
  outputTopic: string;
  /** Epoch ms; 0 when the agent has never handled an event. */
  lastActivityMs: number;
  running: boolean;
}

function num(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

export function readAgentMetrics(answer: unknown): AgentMetrics {
  const raw = (answer ?? {}) as Record<string, unknown>;
  return {
    eventsInWindow: num(raw.eventsInWindow),
    eventsOutWindow: num(raw.eventsOutWindow),
    inputTopic: text(raw.inputTopic),
    outputTopic: text(raw.outputTopic),
    lastActivityMs: num(raw.lastActivityMs),
    running: raw.running === true,
  };
}

/** Counts as they fit a tile: 999, 1.5K, 12K, 2.5M, 12M. */
export function formatCount(value: number): string {
  if (value < 1000) return String(value);
  if (value < 1_000_000) {
    const thousands = value / 1000;
    return `${value < 10_000 ? thousands.toFixed(1) : Math.round(thousands)}K`;
  }
  const millions = value / 1_000_000;
  return `${value < 10_000_000 ? millions.toFixed(1) : Math.round(millions)}M`;
}

/** A failure that means the agent is gone: polling it again would only fail again. */
export function meansAgentGone(error: unknown): boolean {
  const message = error instanceof Error ? error.message : String(error);
  return /\b404\b/.test(message) || /\bnot found\b/i.test(message);
}
