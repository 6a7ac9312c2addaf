// Reading and writing the duration texts stored in operator chains: "90s", "2m", "500ms",
// window specs such as "sliding(2m, 30s)" and aggregation expressions such as "avg(latency)".

export type WindowType = 'tumbling' | 'sliding' | 'session';
export type Aggregator = 'count' | 'sum' | 'avg' | 'min' | 'max' | 'distinctCount';

const UNIT_SECONDS: Record<string, number> = { s: 1, m: 60, h: 3600 };

/** A stored duration in whole seconds (at least 1); null when the value is not a duration. */
export function parseDurationSeconds(value: unknown): number | null {
  if (typeof value === 'number')
    return Number.isFinite(value) ? Math.max(1, Math.round(value)) : null;
  if (typeof value !== 'string') return null;
  const match = /^\s*(\d+(?:\.\d+)?)\s*(ms|s|m|h)?\s*$/i.exec(value);
  if (!match) return null;
  const amount = Number(match[1]);
  const unit = (match[2] ?? 's').toLowerCase();
  const seconds = unit === 'ms' ? amount / 1000 : amount * (UNIT_SECONDS[unit] ?? 1);
  return Math.max(1, Math.round(seconds));
}

const SPEC_VALUE = String.raw`(\d+(?:\.\d+)?)\s*([smh])?`;

function specSeconds(amount: string, unit: string | undefined): number {
  return Math.max(1, Math.round(Number(amount) * (UNIT_SECONDS[(unit ?? 's').toLowerCase()] ?? 1)));
}

export interface ParsedWindowSpec {
  type: WindowType;
  sizeSeconds: number;
  slideSeconds?: number;
  sessionGapSeconds?: number;
}

/** Reads "tumbling(1m)", "sliding(2m, 30s)" or "session(45s)"; unknown shapes read as 60 s tumbling. */
export function parseWindowSpec(spec: unknown): ParsedWindowSpec {
  const text = typeof spec === 'string' ? spec : '';
  const lower = text.trim().toLowerCase();
  const type: WindowType = lower.startsWith('sliding')
    ? 'sliding'
    : lower.startsWith('session')
      ? 'session'
      : 'tumbling';
  const first = new RegExp(String.raw`\(\s*${SPEC_VALUE}`, 'i').exec(text);
  const size = first ? specSeconds(first[1] ?? '60', first[2]) : 60;
  if (type === 'session') return { type, sizeSeconds: size, sessionGapSeconds: size };
  if (type === 'tumbling') return { type, sizeSeconds: size };
  const pair = new RegExp(String.raw`\(\s*${SPEC_VALUE}\s*,\s*${SPEC_VALUE}`, 'i').exec(text);
  const slide = pair ? specSeconds(pair[3] ?? '1', pair[4]) : Math.max(1, Math.floor(size / 2));
  return { type, sizeSeconds: size, slideSeconds: slide };
}

function atLeastOne(value: number | undefined, fallback: number): number {
  const n = value !== undefined && Number.isFinite(value) ? Math.floor(value) : fallback;
  return Math.max(1, n);
}

/** The stored window spec; the slide defaults to half the size and the gap to the size. */
export function formatWindowSpec(window: ParsedWindowSpec): string {
  const size = atLeastOne(window.sizeSeconds, 60);
  if (window.type === 'sliding') {
    const slide = atLeastOne(window.slideSeconds, Math.floor(size / 2));
    return `sliding(${size}s,${slide}s)`;
  }
  if (window.type === 'session') return `session(${atLeastOne(window.sessionGapSeconds, size)}s)`;
  return `tumbling(${size}s)`;
}

const AGGREGATORS: Record<string, Aggregator> = {
  count: 'count',
  sum: 'sum',
  avg: 'avg',
  min: 'min',
  max: 'max',
  distinct_count: 'distinctCount',
  distinctcount: 'distinctCount',
};

/** Reads "sum(amount)" into its aggregator and field; anything else is a count. */
export function parseAggregation(expression: unknown): { aggregator: Aggregator; field: string } {
  const text = typeof expression === 'string' ? expression : '';
  const match = /^\s*([a-z_]+)\s*\(\s*([^)]*?)\s*\)\s*$/i.exec(text);
  const aggregator = match ? AGGREGATORS[(match[1] ?? '').toLowerCase()] : undefined;
  if (!match || !aggregator) return { aggregator: 'count', field: '' };
  return { aggregator, field: match[2] ?? '' };
}

/** The stored aggregation expression; the field defaults to "value". */
export function formatAggregation(aggregator: Aggregator, field: string | undefined): string {
  if (aggregator === 'count') return 'count()';
  const name = field?.trim() || 'value';
  return aggregator === 'distinctCount' ? `distinct_count(${name})` : `${aggregator}(${name})`;
}
