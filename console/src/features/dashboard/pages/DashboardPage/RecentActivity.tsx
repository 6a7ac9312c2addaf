import { useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';
import { Activity } from 'lucide-react';
import type { ActivityEvent } from '../../../agents/api/agents';
import { ageOf } from '../../../../lib/time';

export const ACTIVITY_SHOWN = 8;

function Age({ timestamp, now }: { timestamp: string; now: number }): ReactElement {
  const { t } = useTranslation();
  // An unreadable time reads as just now.
  const { unit, count } = ageOf(timestamp, now) ?? { unit: 'seconds', count: 0 };
  const label =
    unit === 'seconds'
      ? t('dashboard.age.now', 'Just now')
      : unit === 'minutes'
        ? t('dashboard.age.minutes', '{{count}}m ago', { count })
        : unit === 'hours'
          ? t('dashboard.age.hours', '{{count}}h ago', { count })
          : t('dashboard.age.days', '{{count}}d ago', { count });
  return <span className="shrink-0 text-xs text-slate-400">{label}</span>;
}

export function RecentActivity({
  events,
  now,
}: {
  events: ActivityEvent[];
  now?: number;
}): ReactElement {
  const { t } = useTranslation();
  const [mountedAt] = useState(() => Date.now());
  const at = now ?? mountedAt;
  return (
    <section
      aria-label={t('dashboard.activity.title', 'Recent Activity')}
      className="rounded-xl border border-slate-800 bg-slate-900 p-4"
    >
      <div className="mb-3 flex items-center justify-between">
        <h2 className="font-semibold text-slate-100">
          {t('dashboard.activity.title', 'Recent Activity')}
        </h2>
        <div className="flex items-center gap-3 text-sm">
          <span className="text-slate-400">
            {t('dashboard.activity.count', '{{count}} events', { count: events.length })}
          </span>
          {events.length > ACTIVITY_SHOWN ? (
            <Link to="/audit" className="text-indigo-300 hover:text-indigo-200">
              {t('dashboard.viewAll', 'View all')}
            </Link>
          ) : null}
        </div>
      </div>
      {events.length === 0 ? (
        <div className="flex flex-col items-center gap-1 py-6 text-center">
          <Activity aria-hidden="true" className="h-6 w-6 text-slate-500" />
          <p className="text-sm font-medium text-slate-300">
            {t('dashboard.activity.empty', 'No activity yet')}
          </p>
          <p className="text-xs text-slate-400">
            {t(
              'dashboard.activity.emptyHint',
              'Events from your agents will appear here once they start processing.',
            )}
          </p>
        </div>
      ) : (
        <ul className="flex flex-col divide-y divide-slate-800">
          {events.slice(0, ACTIVITY_SHOWN).map((event) => (
            <li key={event.id} className="flex items-start gap-3 py-2 text-sm">
              <div className="min-w-0 flex-1">
                <p className="truncate font-medium text-slate-200">{event.agentName}</p>
                <p className="truncate text-slate-400">{event.message}</p>
              </div>
              <span className="shrink-0 rounded bg-slate-800 px-1.5 py-0.5 text-xs text-slate-300">
                {event.type}
              </span>
              <Age timestamp={event.timestamp} now={at} />
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
