import { describe, expect, it } from 'vitest';
import { ageOf, greetingFor } from './dashboardText';

describe('greetingFor', () => {
  it.each([
    [0, 'morning'],
    [11, 'morning'],
    [12, 'afternoon'],
    [17, 'afternoon'],
    [18, 'evening'],
    [23, 'evening'],
  ] as const)('hour %i is %s', (hour, expected) => {
    expect(greetingFor(hour)).toBe(expected);
  });
});

describe('ageOf', () => {
  const now = Date.parse('2026-05-10T12:00:00Z');
  it.each([
    ['2026-05-10T11:59:01Z', 'now', 0],
    ['2026-05-10T12:05:00Z', 'now', 0], // a clock slightly ahead of ours
    ['not a time', 'now', 0],
    ['2026-05-10T11:59:00Z', 'minutes', 1],
    ['2026-05-10T11:00:01Z', 'minutes', 59],
    ['2026-05-10T11:00:00Z', 'hours', 1],
    ['2026-05-09T12:00:01Z', 'hours', 23],
    ['2026-05-09T12:00:00Z', 'days', 1],
    ['2026-04-30T12:00:00Z', 'days', 10],
  ] as const)('%s is %s (%i)', (timestamp, unit, count) => {
    expect(ageOf(timestamp, now)).toEqual({ unit, count });
  });
});
