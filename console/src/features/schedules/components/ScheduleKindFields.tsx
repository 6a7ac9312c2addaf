import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { SCHEDULE_KINDS, WEEKDAYS, type ScheduleKind } from '../model/scheduleExpression';
import type { ScheduleDraft } from '../model/scheduleForm';

const input =
  'rounded-md border border-slate-700 bg-slate-950 px-2 py-1 text-sm text-slate-100 focus:border-indigo-400 focus:outline-none';

interface Props {
  draft: ScheduleDraft;
  onChange: (patch: Partial<ScheduleDraft>) => void;
}

const KIND_LABELS: Record<ScheduleKind, { labelKey: string; label: string }> = {
  ONCE: { labelKey: 'schedules.kind.once', label: 'Once' },
  INTERVAL: { labelKey: 'schedules.kind.interval', label: 'Interval' },
  DAILY: { labelKey: 'schedules.kind.daily', label: 'Daily' },
  WEEKLY: { labelKey: 'schedules.kind.weekly', label: 'Weekly' },
  MONTHLY: { labelKey: 'schedules.kind.monthly', label: 'Monthly' },
  CRON: { labelKey: 'schedules.kind.cron', label: 'Cron' },
};

/** One row per kind: a radio and that kind's inputs; focusing an input selects its kind. */
export function ScheduleKindFields({ draft, onChange }: Props): ReactElement {
  const { t } = useTranslation();
  const pick = (kind: ScheduleKind) => (): void => {
    if (draft.kind !== kind) onChange({ kind });
  };
  const fields: Record<ScheduleKind, ReactElement> = {
    ONCE: (
      <input
        type="datetime-local"
        aria-label={t('schedules.form.onceAt', 'Date and time')}
        className={input}
        value={draft.onceAt}
        onFocus={pick('ONCE')}
        onChange={(e) => onChange({ onceAt: e.target.value })}
      />
    ),
    INTERVAL: (
      <span className="flex gap-2">
        <input
          type="number"
          min={1}
          aria-label={t('schedules.form.intervalValue', 'Interval')}
          className={`${input} w-20`}
          value={Number.isNaN(draft.intervalValue) ? '' : draft.intervalValue}
          onFocus={pick('INTERVAL')}
          onChange={(e) => onChange({ intervalValue: e.target.valueAsNumber })}
        />
        <select
          aria-label={t('schedules.form.intervalUnit', 'Interval unit')}
          className={input}
          value={draft.intervalUnit}
          onFocus={pick('INTERVAL')}
          onChange={(e) => onChange({ intervalUnit: e.target.value as 'minutes' | 'hours' })}
        >
          <option value="minutes">{t('schedules.form.minutes', 'minutes')}</option>
          <option value="hours">{t('schedules.form.hours', 'hours')}</option>
        </select>
      </span>
    ),
    DAILY: (
      <input
        type="time"
        aria-label={t('schedules.form.dailyTime', 'Daily time')}
        className={input}
        value={draft.dailyTime}
        onFocus={pick('DAILY')}
        onChange={(e) => onChange({ dailyTime: e.target.value })}
      />
    ),
    WEEKLY: (
      <span className="flex gap-2">
        <select
          aria-label={t('schedules.form.weeklyDay', 'Day of week')}
          className={input}
          value={draft.weeklyDay}
          onFocus={pick('WEEKLY')}
          onChange={(e) => onChange({ weeklyDay: e.target.value as ScheduleDraft['weeklyDay'] })}
        >
          {WEEKDAYS.map((d) => (
            <option key={d} value={d}>
              {d}
            </option>
          ))}
        </select>
        <input
          type="time"
          aria-label={t('schedules.form.weeklyTime', 'Weekly time')}
          className={input}
          value={draft.weeklyTime}
          onFocus={pick('WEEKLY')}
          onChange={(e) => onChange({ weeklyTime: e.target.value })}
        />
      </span>
    ),
    MONTHLY: (
      <span className="flex gap-2">
        <input
          type="number"
          min={1}
          max={31}
          aria-label={t('schedules.form.monthlyDay', 'Day of month')}
          className={`${input} w-20`}
          value={Number.isNaN(draft.monthlyDay) ? '' : draft.monthlyDay}
          onFocus={pick('MONTHLY')}
          onChange={(e) => onChange({ monthlyDay: e.target.valueAsNumber })}
        />
        <input
          type="time"
          aria-label={t('schedules.form.monthlyTime', 'Monthly time')}
          className={input}
          value={draft.monthlyTime}
          onFocus={pick('MONTHLY')}
          onChange={(e) => onChange({ monthlyTime: e.target.value })}
        />
      </span>
    ),
    CRON: (
      <input
        type="text"
        aria-label={t('schedules.form.cron', 'Cron expression')}
        placeholder="0 9 * * MON"
        className={input}
        value={draft.cron}
        onFocus={pick('CRON')}
        onChange={(e) => onChange({ cron: e.target.value })}
      />
    ),
  };
  return (
    <fieldset className="flex flex-col gap-2">
      <legend className="mb-1 text-sm text-slate-300">{t('schedules.form.when', 'When')}</legend>
      {SCHEDULE_KINDS.map((kind) => {
        const { labelKey, label } = KIND_LABELS[kind];
        return (
          <div key={kind} className="flex items-center gap-3 text-sm text-slate-300">
            <label className="flex w-24 items-center gap-2">
              <input
                type="radio"
                name="schedule-kind"
                checked={draft.kind === kind}
                onChange={pick(kind)}
              />
              {t(labelKey, label)}
            </label>
            {fields[kind]}
          </div>
        );
      })}
    </fieldset>
  );
}
