import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Loader2, Pause, Play, Trash2 } from 'lucide-react';
import { describeSchedule } from '../../model/scheduleExpression';
import { formatInZone, zoneShortName } from '../../model/scheduleForm';
import type { ScheduleRecord } from '../../components/scheduleRecord';

interface Props {
  schedule: ScheduleRecord;
  busy: boolean;
  onToggle: () => void;
  onDelete: () => void;
}

export function ScheduleRow({ schedule: s, busy, onToggle, onDelete }: Props): ReactElement {
  const { t, i18n } = useTranslation();
  const active = s.status === 'active';
  const when = `${describeSchedule(s.kind, s.expression, t)} ${zoneShortName(s.timezone)}`;
  const icon = (node: ReactElement): ReactElement =>
    busy ? <Loader2 aria-hidden="true" className="h-4 w-4 animate-spin" /> : node;
  return (
    <tr className="border-b border-slate-800 text-sm" data-testid="schedule-row">
      <td className="py-2 pr-3">
        <div className="text-slate-100">{s.name}</div>
        <div className="text-xs text-slate-400">{s.topic}</div>
      </td>
      <td className="py-2 pr-3 text-slate-300">
        {s.pipelineId ?? t('schedules.noPipeline', 'No pipeline')}
      </td>
      <td className="py-2 pr-3 text-slate-300">{when}</td>
      <td className="py-2 pr-3 text-slate-300">
        {typeof s.nextRunAt === 'number'
          ? formatInZone(s.nextRunAt, s.timezone, i18n.language)
          : '—'}
      </td>
      <td className="py-2 pr-3">
        <span className={active ? 'text-emerald-300' : 'text-slate-400'}>
          {active ? t('schedules.status.active', 'Active') : t('schedules.status.paused', 'Paused')}
        </span>
      </td>
      <td className="flex gap-1 py-2">
        <button
          type="button"
          disabled={busy}
          onClick={onToggle}
          aria-label={active ? t('schedules.pause', 'Pause') : t('schedules.resume', 'Resume')}
          title={active ? t('schedules.pause', 'Pause') : t('schedules.resume', 'Resume')}
          className="rounded-md p-1 text-slate-300 hover:bg-slate-800 disabled:opacity-50"
        >
          {icon(
            active ? (
              <Pause aria-hidden="true" className="h-4 w-4" />
            ) : (
              <Play aria-hidden="true" className="h-4 w-4" />
            ),
          )}
        </button>
        <button
          type="button"
          disabled={busy}
          onClick={onDelete}
          aria-label={t('schedules.delete', 'Delete')}
          title={t('schedules.delete', 'Delete')}
          className="rounded-md p-1 text-rose-300 hover:bg-slate-800 disabled:opacity-50"
        >
          {icon(<Trash2 aria-hidden="true" className="h-4 w-4" />)}
        </button>
      </td>
    </tr>
  );
}
