import { describe, expect, it } from 'vitest';
import { metricsPollInterval, sparkline } from './sparkline';

describe('sparkline', () => {
  it('spreads points evenly and maps the max to y 4 and zero to y 46', () => {
    const line = sparkline([0, 5, 10]);
    expect(line?.points).toEqual([
      [0, 46],
      [120, 25],
      [240, 4],
    ]);
    expect(line?.max).toBe(10);
    expect(line?.line).toBe('M0,46 L120,25 L240,4');
    expect(line?.area).toBe('M0,46 L120,25 L240,4 L240,46 L0,46 Z');
  });

  it('centres a single point', () => {
    expect(sparkline([3])?.points).toEqual([[120, 4]]);
  });

  it.each([[[]], [[0, 0, 0]], [[-1, 0]]])('draws nothing for %j', (sums) => {
    expect(sparkline(sums)).toBeNull();
  });
});

describe('metricsPollInterval', () => {
  it.each([
    [undefined, 5000],
    [5000, 5000],
    [2000, 2000],
    [1999, 2000],
    [0, 2000],
    [-100, 2000],
    [Number.NaN, 5000],
  ])('%s ms polls every %d ms', (requested, interval) => {
    expect(metricsPollInterval(requested)).toBe(interval);
  });
});
