/** The schedule dialog's form: defaults, validation, the request body and the next-run preview. */
import { message, type Message } from '../../../lib/message';
import {
  buildScheduleExpression,
  WEEKDAYS,
  type ScheduleForm,
  type ScheduleKind,
} from './scheduleExpression';

export interface ScheduleDraft extends ScheduleForm {
  name: string;
  topic: string;
  kind: ScheduleKind;
  payload: string;
  timezone: string;
}

export interface ScheduleRequest {
  name: string;
  pipelineId: string | null;
  topic: string;
  kind: ScheduleKind;
  expression: string;
  timezone: string;
  payload: string | null;
}

export const EXTRA_ZONES = [
  'UTC',
  'Europe/Paris',
  'Europe/London',
  'America/New_York',
  'America/Los_Angeles',
  'Asia/Tokyo',
  'Australia/Sydney',
] as const;

export function browserZone(): string {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone || 'UTC';
  } catch {
    return 'UTC';
  }
}

/** The browser's zone first, then the fixed list, without duplicates. */
export function zoneChoices(browser: string): string[] {
  return [...new Set([browser, ...EXTRA_ZONES])];
}

export function defaultDraft(
  pipelineName: string | undefined,
  defaultTopic: string | undefined,
  zone: string,
): ScheduleDraft {
  return {
    name: pipelineName ? `${pipelineName} schedule` : '',
    topic: defaultTopic ?? '',
    kind: 'DAILY',
    onceAt: '',
    intervalValue: 5,
    intervalUnit: 'minutes',
    dailyTime: '09:00',
    weeklyDay: 'MON',
    weeklyTime: '09:00',
    monthlyDay: 1,
    monthlyTime: '09:00',
    cron: '',
    payload: '',
    timezone: zone,
  };
}

function isJson(text: string): boolean {
  try {
    JSON.parse(text);
    return true;
  } catch {
    return false;
  }
}

/** The first problem of the draft, or null when it can be saved. */
export function validateDraft(d: ScheduleDraft): Message | null {
  if (!d.topic.trim()) return message('schedules.form.topicRequired', 'Topic is required.');
  if (d.kind === 'ONCE' && !d.onceAt)
    return message('schedules.form.onceRequired', 'Pick a date and time.');
  if (d.kind === 'INTERVAL' && !(d.intervalValue >= 1))
    return message('schedules.form.intervalMin', 'Interval must be at least 1.');
  if (d.kind === 'CRON' && !d.cron.trim())
    return message('schedules.form.cronRequired', 'Cron expression is required.');
  if (d.kind === 'MONTHLY' && !(d.monthlyDay >= 1 && d.monthlyDay <= 31))
    return message('schedules.form.monthlyDayRange', 'Day of month must be between 1 and 31.');
  if (d.payload.trim() && !isJson(d.payload))
    return message('schedules.form.payloadJson', 'Payload must be valid JSON.');
  return null;
}

export function buildScheduleRequest(
  d: ScheduleDraft,
  pipelineId: string | undefined,
  pipelineName: string | undefined,
): ScheduleRequest {
  const fallback = pipelineName ? `${pipelineName} schedule` : 'Schedule';
  return {
    name: d.name.trim() || fallback,
    pipelineId: pipelineId ?? null,
    topic: d.topic.trim(),
    kind: d.kind,
    expression: buildScheduleExpression(d.kind, d).trim(),
    timezone: d.timezone,
    payload: d.payload.trim() ? d.payload : null,
  };
}

interface WallClock {
  month: number;
  day: number;
  weekday: number; // Monday = 0 … Sunday = 6
  hour: number;
  minute: number;
}

const WEEKDAY_INDEX: Record<string, number> = {
  Mon: 0,
  Tue: 1,
  Wed: 2,
  Thu: 3,
  Fri: 4,
  Sat: 5,
  Sun: 6,
};

function wallClock(formatter: Intl.DateTimeFormat, at: number): WallClock {
  const parts: Record<string, string> = {};
  for (const p of formatter.formatToParts(new Date(at))) parts[p.type] = p.value;
  return {
    month: Number(parts.month),
    day: Number(parts.day),
    weekday: WEEKDAY_INDEX[parts.weekday ?? ''] ?? -1,
    hour: Number(parts.hour) % 24,
    minute: Number(parts.minute),
  };
}

function parseTime(time: string): [number, number] | null {
  const m = /^(\d{1,2}):(\d{2})$/.exec(time.trim());
  return m ? [Number(m[1]), Number(m[2])] : null;
}

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const SEARCH_DAYS = 370;

/**
 * The first whole minute after `now` (rounded up) whose wall clock in `zone` shows `minute` and
 * passes `accept`, no further than 370 days ahead. Once the minute matches, the search steps
 * whole hours, so it reads the clock a few thousand times at most.
 */
function searchWallClock(
  zone: string,
  now: number,
  minute: number,
  accept: (w: WallClock) => boolean,
): Date | null {
  const formatter = new Intl.DateTimeFormat('en-US', {
    timeZone: zone,
    hourCycle: 'h23',
    month: 'numeric',
    day: 'numeric',
    weekday: 'short',
    hour: 'numeric',
    minute: 'numeric',
  });
  const end = now + SEARCH_DAYS * 24 * HOUR;
  let at = Math.ceil(now / MINUTE) * MINUTE;
  if (at === now) at += MINUTE;
  while (at <= end) {
    const w = wallClock(formatter, at);
    if (w.minute !== minute) at += MINUTE;
    else if (accept(w)) return new Date(at);
    else at += HOUR;
  }
  return null;
}

const INTERVAL_WORDS: Record<string, number> = {
  hourly: 60 * MINUTE,
  daily: 24 * 60 * MINUTE,
  weekly: 7 * 24 * 60 * MINUTE,
};

/** The next run as the browser works it out; null means "Computed by the server.". */
export function previewNextRun(d: ScheduleDraft, now: number): Date | null {
  switch (d.kind) {
    case 'ONCE': {
      if (!d.onceAt) return null;
      const at = new Date(d.onceAt);
      return Number.isNaN(at.getTime()) ? null : at;
    }
    case 'INTERVAL': {
      const word = INTERVAL_WORDS[String(d.intervalValue).toLowerCase()];
      if (word) return new Date(now + word);
      if (!(d.intervalValue >= 1)) return null;
      const unit = d.intervalUnit === 'hours' ? 60 * MINUTE : MINUTE;
      return new Date(now + d.intervalValue * unit);
    }
    case 'DAILY':
    case 'WEEKLY':
    case 'MONTHLY':
      return previewCalendar(d, now);
    default:
      return null;
  }
}

function previewCalendar(d: ScheduleDraft, now: number): Date | null {
  const time = parseTime(
    d.kind === 'DAILY' ? d.dailyTime : d.kind === 'WEEKLY' ? d.weeklyTime : d.monthlyTime,
  );
  if (!time) return null;
  const [hour, minute] = time;
  const weekday = WEEKDAYS.indexOf(d.weeklyDay);
  try {
    return searchWallClock(d.timezone, now, minute, (w) => {
      if (w.hour !== hour) return false;
      if (d.kind === 'WEEKLY') return w.weekday === weekday;
      if (d.kind === 'MONTHLY') return w.day === d.monthlyDay;
      return true;
    });
  } catch {
    return null; // an unknown zone
  }
}

/** Long weekday, month, day, year, hour, two-digit minute and the zone's short name. */
export function formatInZone(at: Date | number, zone: string, locale?: string): string {
  try {
    return new Intl.DateTimeFormat(locale, {
      timeZone: zone,
      weekday: 'long',
      month: 'long',
      day: 'numeric',
      year: 'numeric',
      hour: 'numeric',
      minute: '2-digit',
      timeZoneName: 'short',
    }).format(at);
  } catch {
    return new Date(at).toISOString();
  }
}

/** The zone's short name (for instance "UTC" or "GMT+9"). */
export function zoneShortName(zone: string, at: number = Date.now()): string {
  try {
    const part = new Intl.DateTimeFormat('en-US', { timeZone: zone, timeZoneName: 'short' })
      .formatToParts(new Date(at))
      .find((p) => p.type === 'timeZoneName');
    return part?.value ?? zone;
  } catch {
    return zone;
  }
}
