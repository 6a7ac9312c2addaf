import { describe, expect, it } from 'vitest';
import { relativeTime } from './relativeTime';

const NOW = Date.parse('2026-06-30T12:00:00Z');
const ago = (seconds: number): string => new Date(NOW - seconds * 1000).toISOString();

describe('relativeTime', () => {
  it.each([
    ['29 s', ago(29), 30, { kind: 'justNow' }],
    ['a moment ahead of the clock', ago(-600), 30, { kind: 'justNow' }],
    ['31 s rounds up to a minute', ago(31), 30, { kind: 'minutes', count: 1 }],
    ['59 min', ago(59 * 60), 30, { kind: 'minutes', count: 59 }],
    ['59.6 min rounds to an hour', ago(59 * 60 + 36), 30, { kind: 'hours', count: 1 }],
    ['23 h 59 min', ago(24 * 3600 - 60), 30, { kind: 'hours', count: 23 }],
    ['one day', ago(24 * 3600), 30, { kind: 'days', count: 1 }],
    ['29 days', ago(29 * 86400), 30, { kind: 'days', count: 29 }],
  ])('%s', (_name, timestamp, dayLimit, expected) => {
    expect(relativeTime(timestamp, NOW, dayLimit)).toEqual(expected);
  });

  it.each([
    ['30 days with a 30-day limit', 30 * 86400, 30],
    ['one day when days are not counted', 24 * 3600, 0],
  ])('%s reads as a date', (_name, seconds, dayLimit) => {
    expect(relativeTime(ago(seconds), NOW, dayLimit)).toEqual({
      kind: 'date',
      date: new Date(NOW - seconds * 1000),
    });
  });

  it('a text that is no time gives nothing', () => {
    expect(relativeTime('yesterday-ish', NOW, 30)).toBeNull();
  });
});
