import { useMemo, useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Plus } from 'lucide-react';
import { SchedulePipelineDialog } from '../../components/SchedulePipelineDialog';
import { sortSchedules, type ScheduleRecord } from '../../components/scheduleRecord';
import { useSchedules } from '../../components/useSchedules';
import { ConfirmDelete } from './ConfirmDelete';
import { ScheduleRow } from './ScheduleRow';

export function SchedulesPage(): ReactElement {
  const { t } = useTranslation();
  const { schedules, loading, error, refresh, deleteSchedule, pauseSchedule, resumeSchedule } =
    useSchedules();
  const [busy, setBusy] = useState<string | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const [dialogOpen, setDialogOpen] = useState(false);
  const [confirming, setConfirming] = useState<ScheduleRecord | null>(null);
  const sorted = useMemo(() => sortSchedules(schedules), [schedules]);

  const run = async (id: string, action: () => Promise<void>): Promise<void> => {
    setBusy(id);
    setFailure(null);
    try {
      await action();
    } catch (e) {
      setFailure(
        e instanceof Error && e.message
          ? e.message
          : t('schedules.genericError', 'Something went wrong. Please try again.'),
      );
    } finally {
      setBusy(null);
    }
  };

  return (
    <div className="flex flex-col gap-4 p-6">
      <header className="flex items-center gap-3">
        <h1 className="flex-1 text-xl font-semibold text-slate-100">
          {t('schedules.title', 'Schedules')}
        </h1>
        <button
          type="button"
          onClick={() => setDialogOpen(true)}
          className="flex items-center gap-1 rounded-md bg-indigo-600 px-3 py-2 text-sm font-medium text-white"
        >
          <Plus aria-hidden="true" className="h-4 w-4" />
          {t('schedules.new', 'New schedule')}
        </button>
      </header>
      {failure || error ? (
        <p role="alert" className="text-sm text-rose-300">
          {failure ?? error}
        </p>
      ) : null}
      {loading && schedules.length === 0 ? (
        <p className="text-sm text-slate-400">{t('schedules.loading', 'Loading schedules...')}</p>
      ) : sorted.length === 0 && !error ? (
        <div className="rounded-lg border border-slate-700 p-6 text-center">
          <p className="font-medium text-slate-100">
            {t('schedules.emptyTitle', 'No schedules yet')}
          </p>
          <p className="text-sm text-slate-400">
            {t(
              'schedules.emptyText',
              'Create your first schedule to trigger a pipeline on a recurring cadence.',
            )}
          </p>
        </div>
      ) : (
        <table className="w-full text-left">
          <thead className="text-xs uppercase text-slate-400">
            <tr>
              <th className="py-2">{t('schedules.col.name', 'Name')}</th>
              <th className="py-2">{t('schedules.col.pipeline', 'Pipeline')}</th>
              <th className="py-2">{t('schedules.col.when', 'When')}</th>
              <th className="py-2">{t('schedules.col.nextRun', 'Next run')}</th>
              <th className="py-2">{t('schedules.col.status', 'Status')}</th>
              <th className="py-2">{t('schedules.col.actions', 'Actions')}</th>
            </tr>
          </thead>
          <tbody>
            {sorted.map((s) => (
              <ScheduleRow
                key={s.id}
                schedule={s}
                busy={busy === s.id}
                onToggle={() =>
                  void run(s.id, () =>
                    s.status === 'active' ? pauseSchedule(s.id) : resumeSchedule(s.id),
                  )
                }
                onDelete={() => setConfirming(s)}
              />
            ))}
          </tbody>
        </table>
      )}
      <SchedulePipelineDialog
        open={dialogOpen}
        onClose={() => setDialogOpen(false)}
        onCreated={() => void refresh()}
      />
      {confirming ? (
        <ConfirmDelete
          name={confirming.name}
          onCancel={() => setConfirming(null)}
          onConfirm={() => {
            const target = confirming;
            setConfirming(null);
            void run(target.id, () => deleteSchedule(target.id));
          }}
        />
      ) : null}
    </div>
  );
}

export default SchedulesPage;
