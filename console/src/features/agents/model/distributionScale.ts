// Geometry of the state query's distribution chart: one horizontal bar per group on a scale
// that always includes zero, so negative values extend left of the zero line.

export const ROW_HEIGHT = 18;
export const LABEL_WIDTH = 96;
export const VALUE_WIDTH = 56;
export const BAR_HEIGHT = 12;
export const DEFAULT_CHART_WIDTH = 280;
const LABEL_CHARS = 12;

export interface ChartGroup {
  groupKey: string;
  count: number;
  value: number | null;
}

export interface ChartRow {
  key: string;
  label: string;
  /** The plotted number: the value, or the count when the group had no numeric samples. */
  amount: number;
  fallback: boolean;
  y: number;
  barX: number;
  barWidth: number;
}

export interface ChartLayout {
  width: number;
  height: number;
  zeroX: number;
  rows: ChartRow[];
  anyFallback: boolean;
}

export function chartLabel(key: string): string {
  return key.length > LABEL_CHARS ? `${key.slice(0, LABEL_CHARS - 1)}…` : key;
}

export function layoutDistribution(
  groups: readonly ChartGroup[],
  countOnly: boolean,
  width: number = DEFAULT_CHART_WIDTH,
): ChartLayout {
  const plotted = groups.map((group) => {
    const fallback = !countOnly && (group.value === null || !Number.isFinite(group.value));
    return { group, fallback, amount: countOnly || fallback ? group.count : (group.value ?? 0) };
  });
  const amounts = plotted.map((p) => p.amount);
  const low = Math.min(0, ...amounts);
  const high = Math.max(0, ...amounts);
  const span = high - low || 1;
  const plotWidth = Math.max(0, width - LABEL_WIDTH - VALUE_WIDTH);
  const x = (v: number) => Math.round((LABEL_WIDTH + ((v - low) / span) * plotWidth) * 100) / 100;
  const zeroX = x(0);
  const rows = plotted.map(({ group, fallback, amount }, index) => {
    const from = x(Math.min(0, amount));
    return {
      key: group.groupKey,
      label: chartLabel(group.groupKey),
      amount,
      fallback,
      y: index * ROW_HEIGHT + (ROW_HEIGHT - BAR_HEIGHT) / 2,
      barX: from,
      barWidth: Math.round((x(Math.max(0, amount)) - from) * 100) / 100,
    };
  });
  return {
    width,
    height: groups.length * ROW_HEIGHT,
    zeroX,
    rows,
    anyFallback: rows.some((row) => row.fallback),
  };
}
