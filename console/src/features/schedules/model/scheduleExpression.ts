/** Schedule expressions: the text each kind stores, and the short "When" summary of one. */

export const SCHEDULE_KINDS = ['ONCE', 'INTERVAL', 'DAILY', 'WEEKLY', 'MONTHLY', 'CRON'] as const;
export type ScheduleKind = (typeof SCHEDULE_KINDS)[number];
export const WEEKDAYS = ['MON', 'TUE', 'WED', 'THU', 'FRI', 'SAT', 'SUN'] as const;

export interface ScheduleForm {
  onceAt: string; // the local date-time input value, "2026-01-31T09:00"
  intervalValue: number;
  intervalUnit: 'minutes' | 'hours';
  dailyTime: string;
  weeklyDay: (typeof WEEKDAYS)[number];
  weeklyTime: string;
  monthlyDay: number;
  monthlyTime: string;
  cron: string;
}

/** "9:5" → "09:05"; anything else as given. */
export function twoDigitTime(time: string): string {
  const m = /^(\d{1,2}):(\d{1,2})$/.exec(time.trim());
  return m ? `${m[1]?.padStart(2, '0')}:${m[2]?.padStart(2, '0')}` : time.trim();
}

export function buildScheduleExpression(kind: ScheduleKind, form: ScheduleForm): string {
  switch (kind) {
    case 'ONCE':
      return form.onceAt;
    case 'INTERVAL':
      return `every ${form.intervalValue} ${form.intervalUnit}`;
    case 'DAILY':
      return twoDigitTime(form.dailyTime);
    case 'WEEKLY':
      return `${form.weeklyDay} ${twoDigitTime(form.weeklyTime)}`;
    case 'MONTHLY':
      return `${form.monthlyDay} ${twoDigitTime(form.monthlyTime)}`;
    case 'CRON':
      return form.cron;
  }
}

type Translate = (key: string, text: string, values?: Record<string, unknown>) => string;

const dayLabels: Record<string, { labelKey: string; label: string }> = {
  MON: { labelKey: 'schedules.day.mon', label: 'Mon' },
  TUE: { labelKey: 'schedules.day.tue', label: 'Tue' },
  WED: { labelKey: 'schedules.day.wed', label: 'Wed' },
  THU: { labelKey: 'schedules.day.thu', label: 'Thu' },
  FRI: { labelKey: 'schedules.day.fri', label: 'Fri' },
  SAT: { labelKey: 'schedules.day.sat', label: 'Sat' },
  SUN: { labelKey: 'schedules.day.sun', label: 'Sun' },
};

/** The "When" text of a schedule, without its zone. */
export function describeSchedule(kind: string, expression: string | null, t: Translate): string {
  const e = (expression ?? '').trim();
  const words = e.split(/\s+/).filter(Boolean);
  switch (kind) {
    case 'ONCE':
      return e
        ? t('schedules.when.onceAt', 'Once at {{at}}', { at: e.replace('T', ' ') })
        : t('schedules.when.once', 'Once');
    case 'INTERVAL': {
      const every = e.replace(/^every/i, '').trim();
      return e
        ? t('schedules.when.everyN', 'Every {{every}}', { every })
        : t('schedules.when.every', 'Every interval');
    }
    case 'DAILY':
      return e
        ? t('schedules.when.dailyAt', 'Daily at {{time}}', { time: e })
        : t('schedules.when.daily', 'Daily');
    case 'WEEKLY': {
      const label = dayLabels[(words[0] ?? '').toUpperCase()];
      if (words.length < 2) return t('schedules.when.weekly', 'Weekly');
      const day = label ? t(label.labelKey, label.label) : (words[0] ?? '');
      return t('schedules.when.weeklyAt', '{{day}} at {{time}}', { day, time: words[1] });
    }
    case 'MONTHLY': {
      if (words.length < 2 || !/^\d+$/.test(words[0] ?? ''))
        return t('schedules.when.monthly', 'Monthly');
      return t('schedules.when.monthlyAt', 'Day {{day}} at {{time}}', {
        day: words[0],
        time: words[1],
      });
    }
    case 'CRON':
      return e
        ? t('schedules.when.cronExpr', 'cron: {{expression}}', { expression: e })
        : t('schedules.when.cron', 'cron');
    default:
      return e || kind;
  }
}
