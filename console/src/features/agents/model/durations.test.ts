import { describe, expect, it } from 'vitest';
import { parseDurationSeconds, parseWindowSpec } from './durations';

describe('stored durations', () => {
  it.each([
    ['90', 90],
    ['90s', 90],
    ['2m', 120],
    ['1H', 3600],
    ['1500ms', 2],
    ['400ms', 1],
    [' 45 S ', 45],
    [30, 30],
  ] as const)('%j reads as %d seconds', (value, seconds) => {
    expect(parseDurationSeconds(value)).toBe(seconds);
  });

  it.each(['', 'soon', '5 days', '1d', null, undefined])('%j is not a duration', (value) => {
    expect(parseDurationSeconds(value)).toBeNull();
  });
});

describe('window specs read back', () => {
  it.each([
    ['tumbling(1m)', { type: 'tumbling', sizeSeconds: 60 }],
    ['tumbling(90s)', { type: 'tumbling', sizeSeconds: 90 }],
    ['sliding(2m, 30s)', { type: 'sliding', sizeSeconds: 120, slideSeconds: 30 }],
    ['SLIDING(1h,5m)', { type: 'sliding', sizeSeconds: 3600, slideSeconds: 300 }],
    ['sliding(40s)', { type: 'sliding', sizeSeconds: 40, slideSeconds: 20 }],
    ['session(45s)', { type: 'session', sizeSeconds: 45, sessionGapSeconds: 45 }],
    ['tumbling(soon)', { type: 'tumbling', sizeSeconds: 60 }],
    [undefined, { type: 'tumbling', sizeSeconds: 60 }],
  ])('%j', (spec, parsed) => {
    expect(parseWindowSpec(spec)).toEqual(parsed);
  });
});
