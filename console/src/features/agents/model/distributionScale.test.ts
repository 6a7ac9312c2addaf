import { describe, expect, it } from 'vitest';
import { chartLabel, layoutDistribution, type ChartGroup } from './distributionScale';

const g = (groupKey: string, count: number, value: number | null = null): ChartGroup => ({
  groupKey,
  count,
  value,
});

// The plot spans 280 - 96 - 56 = 128 px starting at x = 96.
describe('layoutDistribution', () => {
  it('scales positive values from zero at the label column', () => {
    const chart = layoutDistribution([g('a', 1, 10), g('b', 1, 5)], false);
    expect(chart.zeroX).toBe(96);
    expect(chart.height).toBe(36);
    expect(chart.rows.map((r) => [r.barX, r.barWidth, r.y])).toEqual([
      [96, 128, 3],
      [96, 64, 21],
    ]);
  });

  it('puts the zero line inside the plot and draws negative bars leftwards', () => {
    const chart = layoutDistribution([g('up', 1, 30), g('down', 1, -10)], false);
    expect(chart.zeroX).toBe(96 + 32);
    const [up, down] = chart.rows;
    expect(up).toMatchObject({ barX: 128, barWidth: 96, amount: 30 });
    expect(down).toMatchObject({ barX: 96, barWidth: 32, amount: -10 });
  });

  it('puts the zero line at the right end when every value is negative', () => {
    const chart = layoutDistribution([g('a', 1, -4), g('b', 1, -2)], false);
    expect(chart.zeroX).toBe(224);
    expect(chart.rows.map((r) => [r.barX, r.barWidth])).toEqual([
      [96, 128],
      [160, 64],
    ]);
  });

  it('plots the count instead of a missing value and marks it, only for non-count metrics', () => {
    const groups = [g('x', 4, 8), g('y', 6, null)];
    const metric = layoutDistribution(groups, false);
    expect(metric.rows.map((r) => [r.amount, r.fallback])).toEqual([
      [8, false],
      [6, true],
    ]);
    expect(metric.anyFallback).toBe(true);
    const counts = layoutDistribution(groups, true);
    expect(counts.rows.map((r) => [r.amount, r.fallback])).toEqual([
      [4, false],
      [6, false],
    ]);
    expect(counts.anyFallback).toBe(false);
  });

  it('draws zero-width bars when every amount is zero', () => {
    const chart = layoutDistribution([g('a', 0, 0)], false, 400);
    expect(chart.rows[0]).toMatchObject({ barX: 96, barWidth: 0 });
    expect(chart.width).toBe(400);
  });
});

describe('chartLabel', () => {
  it.each([
    ['short', 'short'],
    ['exactly12chr', 'exactly12chr'],
    ['thirteen-char', 'thirteen-ch…'],
  ])('%s → %s', (key, label) => {
    expect(chartLabel(key)).toBe(label);
  });
});
