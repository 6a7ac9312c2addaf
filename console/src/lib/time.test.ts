import { describe, expect, it } from 'vitest';
import { ageOf } from './time';

describe('ageOf', () => {
  const now = Date.parse('2026-07-10T12:00:00Z');
  it.each([
    ['2026-07-10T12:00:00Z', { unit: 'seconds', count: 0 }],
    ['2026-07-10T11:59:01Z', { unit: 'seconds', count: 59 }],
    ['2026-07-10T12:05:00Z', { unit: 'seconds', count: 0 }], // a clock slightly ahead of ours
    ['2026-07-10T11:59:00Z', { unit: 'minutes', count: 1 }],
    ['2026-07-10T11:00:01Z', { unit: 'minutes', count: 59 }],
    ['2026-07-10T11:00:00Z', { unit: 'hours', count: 1 }],
    ['2026-07-09T12:00:01Z', { unit: 'hours', count: 23 }],
    ['2026-07-09T12:00:00Z', { unit: 'days', count: 1 }],
    ['2026-06-30T12:00:00Z', { unit: 'days', count: 10 }],
    ['yesterday', null],
    ['', null],
  ])('%s → %j', (timestamp, age) => {
    expect(ageOf(timestamp, now)).toEqual(age);
  });
});
