// Geometry of a field card's sparkline in a 240 × 60 view: the highest sum touches y = 4,
// zero sits on the baseline y = 46 that the area is filled down to.

export const SPARK_WIDTH = 240;
export const SPARK_HEIGHT = 60;
export const SPARK_TOP = 4;
export const SPARK_RANGE = 42;
export const SPARK_BASE = SPARK_TOP + SPARK_RANGE;

export interface Sparkline {
  points: Array<[number, number]>;
  line: string;
  area: string;
  max: number;
}

function round(n: number): number {
  return Math.round(n * 100) / 100;
}

/** Null when there is nothing to draw (no points or none above zero). */
export function sparkline(sums: readonly number[], width: number = SPARK_WIDTH): Sparkline | null {
  const values = sums.map((s) => (Number.isFinite(s) ? s : 0));
  const max = values.length === 0 ? 0 : Math.max(...values);
  if (max <= 0) return null;
  const step = values.length > 1 ? width / (values.length - 1) : 0;
  const points = values.map((sum, i): [number, number] => [
    round(values.length > 1 ? i * step : width / 2),
    round(SPARK_TOP + SPARK_RANGE * (1 - sum / max)),
  ]);
  const line = points.map(([x, y], i) => `${i === 0 ? 'M' : 'L'}${x},${y}`).join(' ');
  const first = points[0] as [number, number];
  const last = points[points.length - 1] as [number, number];
  const area = `${line} L${last[0]},${SPARK_BASE} L${first[0]},${SPARK_BASE} Z`;
  return { points, line, area, max };
}

export const METRICS_POLL_MS = 5000;
export const METRICS_POLL_FLOOR_MS = 2000;

/** The metrics page never polls faster than every two seconds. */
export function metricsPollInterval(requested: number = METRICS_POLL_MS): number {
  return Number.isFinite(requested) ? Math.max(METRICS_POLL_FLOOR_MS, requested) : METRICS_POLL_MS;
}
