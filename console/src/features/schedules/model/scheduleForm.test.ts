import { describe, expect, it } from 'vitest';
import {
  buildScheduleRequest,
  defaultDraft,
  formatInZone,
  previewNextRun,
  validateDraft,
  zoneChoices,
  type ScheduleDraft,
} from './scheduleForm';

const draft = (patch: Partial<ScheduleDraft> = {}): ScheduleDraft => ({
  ...defaultDraft('Orders', 'orders-in', 'UTC'),
  ...patch,
});

describe('schedule request body', () => {
  it.each([
    { patch: {}, expression: '09:00', kind: 'DAILY' },
    {
      patch: { kind: 'ONCE', onceAt: '2026-07-01T08:30' },
      expression: '2026-07-01T08:30',
      kind: 'ONCE',
    },
    {
      patch: { kind: 'INTERVAL', intervalValue: 2, intervalUnit: 'hours' },
      expression: 'every 2 hours',
      kind: 'INTERVAL',
    },
    { patch: { kind: 'DAILY', dailyTime: '7:5' }, expression: '07:05', kind: 'DAILY' },
    {
      patch: { kind: 'WEEKLY', weeklyDay: 'FRI', weeklyTime: '18:00' },
      expression: 'FRI 18:00',
      kind: 'WEEKLY',
    },
    {
      patch: { kind: 'MONTHLY', monthlyDay: 15, monthlyTime: '09:30' },
      expression: '15 09:30',
      kind: 'MONTHLY',
    },
    { patch: { kind: 'CRON', cron: '  0 9 * * MON ' }, expression: '0 9 * * MON', kind: 'CRON' },
  ] as const)('$kind → "$expression"', ({ patch, expression, kind }) => {
    const body = buildScheduleRequest(draft(patch as Partial<ScheduleDraft>), 'p-1', 'Orders');
    expect(body).toEqual({
      name: 'Orders schedule',
      pipelineId: 'p-1',
      topic: 'orders-in',
      kind,
      expression,
      timezone: 'UTC',
      payload: null,
    });
  });

  it('trims name and topic, falls back on a blank name, keeps a payload as typed', () => {
    expect(
      buildScheduleRequest(draft({ name: '   ', topic: ' t ' }), undefined, undefined),
    ).toMatchObject({
      name: 'Schedule',
      pipelineId: null,
      topic: 't',
    });
    expect(buildScheduleRequest(draft({ name: ' ' }), 'p', 'Orders').name).toBe('Orders schedule');
    expect(
      buildScheduleRequest(draft({ name: ' Nightly ', payload: '{"a": 1}' }), 'p', 'O'),
    ).toMatchObject({
      name: 'Nightly',
      payload: '{"a": 1}',
    });
  });
});

describe('schedule validation', () => {
  it.each([
    [{ topic: '  ' }, 'Topic is required.'],
    [{ kind: 'ONCE', onceAt: '' }, 'Pick a date and time.'],
    [{ kind: 'INTERVAL', intervalValue: 0 }, 'Interval must be at least 1.'],
    [{ kind: 'INTERVAL', intervalValue: Number.NaN }, 'Interval must be at least 1.'],
    [{ kind: 'CRON', cron: ' ' }, 'Cron expression is required.'],
    [{ kind: 'MONTHLY', monthlyDay: 32 }, 'Day of month must be between 1 and 31.'],
    [{ kind: 'MONTHLY', monthlyDay: 0 }, 'Day of month must be between 1 and 31.'],
    [{ payload: '{' }, 'Payload must be valid JSON.'],
    [{ topic: '', payload: '{' }, 'Topic is required.'],
  ] as const)('%o → %s', (patch, message) => {
    expect(validateDraft(draft(patch as Partial<ScheduleDraft>))?.text).toBe(message);
  });

  it('accepts a blank payload and the defaults', () => {
    expect(validateDraft(draft({ payload: '   ' }))).toBeNull();
    // Inputs of other kinds do not block the chosen one.
    expect(validateDraft(draft({ kind: 'DAILY', cron: '', monthlyDay: 99 }))).toBeNull();
  });
});

describe('dialog defaults', () => {
  it('names the schedule after the pipeline and lists zones without duplicates', () => {
    expect(defaultDraft(undefined, undefined, 'UTC')).toMatchObject({
      name: '',
      topic: '',
      kind: 'DAILY',
    });
    expect(zoneChoices('Asia/Tokyo')).toEqual([
      'Asia/Tokyo',
      'UTC',
      'Europe/Paris',
      'Europe/London',
      'America/New_York',
      'America/Los_Angeles',
      'Australia/Sydney',
    ]);
    expect(zoneChoices('UTC')[0]).toBe('UTC');
    expect(zoneChoices('UTC').filter((z) => z === 'UTC')).toHaveLength(1);
  });
});

describe('next run preview', () => {
  // Monday 2026-06-15 10:00:30 UTC.
  const now = Date.UTC(2026, 5, 15, 10, 0, 30);

  it.each([
    {
      patch: { kind: 'DAILY', dailyTime: '09:00', timezone: 'Asia/Tokyo' },
      at: Date.UTC(2026, 5, 16, 0, 0),
    },
    {
      patch: { kind: 'DAILY', dailyTime: '10:01', timezone: 'UTC' },
      at: Date.UTC(2026, 5, 15, 10, 1),
    },
    {
      patch: { kind: 'DAILY', dailyTime: '10:00', timezone: 'UTC' },
      at: Date.UTC(2026, 5, 16, 10, 0),
    },
    {
      patch: { kind: 'WEEKLY', weeklyDay: 'MON', weeklyTime: '09:00', timezone: 'UTC' },
      at: Date.UTC(2026, 5, 22, 9, 0),
    },
    {
      patch: {
        kind: 'WEEKLY',
        weeklyDay: 'SUN',
        weeklyTime: '23:30',
        timezone: 'America/New_York',
      },
      at: Date.UTC(2026, 5, 22, 3, 30),
    },
    {
      patch: { kind: 'MONTHLY', monthlyDay: 31, monthlyTime: '00:00', timezone: 'UTC' },
      at: Date.UTC(2026, 6, 31, 0, 0),
    },
    {
      patch: { kind: 'INTERVAL', intervalValue: 5, intervalUnit: 'minutes' },
      at: now + 5 * 60_000,
    },
    {
      patch: { kind: 'INTERVAL', intervalValue: 2, intervalUnit: 'hours' },
      at: now + 2 * 3_600_000,
    },
  ] as const)('$patch.kind $patch.timezone', ({ patch, at }) => {
    expect(previewNextRun(draft(patch as Partial<ScheduleDraft>), now)?.getTime()).toBe(at);
  });

  it('leaves cron and unmatched cases to the server', () => {
    expect(previewNextRun(draft({ kind: 'CRON', cron: '0 9 * * MON' }), now)).toBeNull();
    expect(previewNextRun(draft({ kind: 'ONCE', onceAt: '' }), now)).toBeNull();
    expect(previewNextRun(draft({ kind: 'DAILY', timezone: 'Mars/Base' }), now)).toBeNull();
  });

  it('formats in the chosen zone with its short name', () => {
    const text = formatInZone(Date.UTC(2026, 5, 16, 0, 0), 'Asia/Tokyo', 'en-US');
    expect(text).toContain('Tuesday');
    expect(text).toContain('June 16, 2026');
    expect(text).toContain('9:00');
    expect(text).toContain('GMT+9');
  });
});
