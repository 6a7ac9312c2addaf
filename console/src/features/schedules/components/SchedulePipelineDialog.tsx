import { useEffect, useMemo, useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { useQueryClient } from '@tanstack/react-query';
import { createSchedule, scheduleKeys } from '../api/schedules';
import { Modal } from '../../../shared/ui/Modal';
import {
  browserZone,
  buildScheduleRequest,
  defaultDraft,
  formatInZone,
  previewNextRun,
  validateDraft,
  zoneChoices,
  type ScheduleDraft,
} from '../model/scheduleForm';
import { ScheduleKindFields } from './ScheduleKindFields';
import type { ScheduleRecord } from './scheduleRecord';
import { messageText } from '../../../lib/message';

export interface SchedulePipelineDialogProps {
  open: boolean;
  pipelineId?: string;
  pipelineName?: string;
  defaultTopic?: string;
  onClose: () => void;
  onCreated?: (schedule: ScheduleRecord) => void;
}

const input =
  'rounded-md border border-slate-700 bg-slate-950 px-3 py-2 text-sm text-slate-100 focus:border-indigo-400 focus:outline-none';

/** Creates a schedule that publishes to a topic, optionally for one pipeline. */
export function SchedulePipelineDialog(props: SchedulePipelineDialogProps): ReactElement | null {
  if (!props.open) return null;
  return <ScheduleForm {...props} />;
}

function ScheduleForm({
  pipelineId,
  pipelineName,
  defaultTopic,
  onClose,
  onCreated,
}: SchedulePipelineDialogProps): ReactElement {
  const { t, i18n } = useTranslation();
  const client = useQueryClient();
  const zone = useMemo(() => browserZone(), []);
  // The form is mounted on every open, so the defaults apply afresh each time.
  const [draft, setDraft] = useState<ScheduleDraft>(() =>
    defaultDraft(pipelineName, defaultTopic, zone),
  );
  const [saving, setSaving] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = window.setInterval(() => setNow(Date.now()), 30_000);
    return () => window.clearInterval(timer);
  }, []);
  const change = (patch: Partial<ScheduleDraft>): void => setDraft((d) => ({ ...d, ...patch }));
  const problem = validateDraft(draft);
  const preview = previewNextRun(draft, now);

  const save = async (): Promise<void> => {
    if (problem || saving) return;
    setSaving(true);
    setFailure(null);
    try {
      const created = await createSchedule(buildScheduleRequest(draft, pipelineId, pipelineName));
      void client.invalidateQueries({ queryKey: scheduleKeys.all });
      onCreated?.(created);
      onClose();
    } catch (e) {
      setFailure(
        e instanceof Error && e.message
          ? e.message
          : t('schedules.genericError', 'Something went wrong. Please try again.'),
      );
      setSaving(false);
    }
  };

  return (
    <Modal title={t('schedules.dialog.title', 'Schedule pipeline')} onClose={onClose} wide>
      <form
        className="flex flex-col gap-4"
        onSubmit={(e) => {
          e.preventDefault();
          void save();
        }}
      >
        <label className="flex flex-col gap-1 text-sm text-slate-300">
          {t('schedules.form.name', 'Name')}
          <input
            className={input}
            value={draft.name}
            onChange={(e) => change({ name: e.target.value })}
          />
        </label>
        <label className="flex flex-col gap-1 text-sm text-slate-300">
          {t('schedules.form.topic', 'Topic')}
          <input
            className={input}
            value={draft.topic}
            onChange={(e) => change({ topic: e.target.value })}
          />
        </label>
        <ScheduleKindFields draft={draft} onChange={change} />
        <label className="flex flex-col gap-1 text-sm text-slate-300">
          {t('schedules.form.timezone', 'Time zone')}
          <select
            className={input}
            value={draft.timezone}
            onChange={(e) => change({ timezone: e.target.value })}
          >
            {zoneChoices(zone).map((z) => (
              <option key={z} value={z}>
                {z}
              </option>
            ))}
          </select>
        </label>
        <label className="flex flex-col gap-1 text-sm text-slate-300">
          {t('schedules.form.payload', 'Payload (JSON, optional)')}
          <textarea
            className={`${input} font-mono`}
            rows={3}
            value={draft.payload}
            onChange={(e) => change({ payload: e.target.value })}
          />
        </label>
        <p className="text-sm text-slate-400" data-testid="schedule-preview">
          {t('schedules.form.nextRun', 'Next run')}:{' '}
          {preview
            ? formatInZone(preview, draft.timezone, i18n.language)
            : t('schedules.form.serverComputed', 'Computed by the server.')}
        </p>
        {problem ? (
          <p role="alert" className="text-sm text-amber-300">
            {messageText(t, problem)}
          </p>
        ) : null}
        {failure ? (
          <p role="alert" className="text-sm text-rose-300">
            {failure}
          </p>
        ) : null}
        <div className="flex justify-end gap-2">
          <button
            type="button"
            onClick={onClose}
            className="rounded-md px-3 py-2 text-sm text-slate-300 hover:bg-slate-800"
          >
            {t('schedules.form.cancel', 'Cancel')}
          </button>
          <button
            type="submit"
            disabled={Boolean(problem) || saving}
            className="rounded-md bg-indigo-600 px-3 py-2 text-sm font-medium text-white disabled:opacity-50"
          >
            {t('schedules.form.save', 'Save')}
          </button>
        </div>
      </form>
    </Modal>
  );
}
