// @vitest-environment node
import { describe, expect, it } from 'vitest';
import {
  buildScheduleExpression,
  describeSchedule,
  type ScheduleForm,
  type ScheduleKind,
} from './scheduleExpression';

const form: ScheduleForm = {
  onceAt: '2026-03-29T02:30',
  intervalValue: 5,
  intervalUnit: 'minutes',
  dailyTime: '9:00',
  weeklyDay: 'MON',
  weeklyTime: '09:00',
  monthlyDay: 31,
  monthlyTime: '7:5',
  cron: '0 9 * * MON',
};

// English texts with their values filled in, as i18next would.
const t = (_key: string, text: string, values: Record<string, unknown> = {}) =>
  text.replace(/\{\{(\w+)\}\}/g, (_m, name: string) => String(values[name]));

describe('schedule expressions', () => {
  it.each<[ScheduleKind, Partial<ScheduleForm>, string]>([
    ['ONCE', {}, '2026-03-29T02:30'],
    ['INTERVAL', {}, 'every 5 minutes'],
    ['INTERVAL', { intervalValue: 2, intervalUnit: 'hours' }, 'every 2 hours'],
    ['DAILY', {}, '09:00'],
    ['WEEKLY', { weeklyDay: 'SUN', weeklyTime: '18:30' }, 'SUN 18:30'],
    ['MONTHLY', {}, '31 07:05'],
    ['CRON', {}, '0 9 * * MON'],
  ])('%s %j → %s', (kind, change, expected) => {
    expect(buildScheduleExpression(kind, { ...form, ...change })).toBe(expected);
  });

  it.each([
    ['ONCE', '2026-03-29T02:30', 'Once at 2026-03-29 02:30'],
    ['ONCE', ' ', 'Once'],
    ['INTERVAL', 'every 5 minutes', 'Every 5 minutes'],
    ['INTERVAL', '', 'Every interval'],
    ['DAILY', '09:00', 'Daily at 09:00'],
    ['DAILY', null, 'Daily'],
    ['WEEKLY', 'tue 08:15', 'Tue at 08:15'],
    ['WEEKLY', 'MON', 'Weekly'],
    ['MONTHLY', '1 09:00', 'Day 1 at 09:00'],
    ['MONTHLY', 'first 09:00', 'Monthly'],
    ['CRON', '*/5 * * * *', 'cron: */5 * * * *'],
    ['CRON', '', 'cron'],
    ['YEARLY', 'x', 'x'],
    ['YEARLY', '', 'YEARLY'],
  ])('%s "%s" reads "%s"', (kind, expression, expected) => {
    expect(describeSchedule(kind, expression, t)).toBe(expected);
  });
});
