import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { CheckCircle2, XCircle } from 'lucide-react';
import { useAuditQuery } from '../../api/agentDetail';
import { auditLabel } from '../../model/auditLabels';
import { buttonClass, Section } from './Section';
import { useRelativeText } from './timeText';

/** The agent's last 50 audit entries. */
export function ActivityCard({ agentId }: { agentId: string }): ReactElement {
  const { t } = useTranslation();
  const audit = useAuditQuery(agentId);
  const relative = useRelativeText(30);
  const entries = audit.data ?? [];
  return (
    <Section
      id="activity"
      title={t('agents.detail.activity.title', 'Activity')}
      actions={
        <button type="button" className={buttonClass} onClick={() => void audit.refetch()}>
          {t('agents.detail.refresh', 'Refresh')}
        </button>
      }
    >
      {audit.error ? (
        <p role="alert" className="text-sm text-rose-300">
          {audit.error.message || t('agents.detail.activity.failed', 'Failed to load audit log')}
        </p>
      ) : null}
      {audit.data && entries.length === 0 ? (
        <p className="text-sm text-slate-400">
          {t('agents.detail.activity.none', 'No activity recorded for this agent yet.')}
        </p>
      ) : null}
      <ul className="flex flex-col gap-1 text-sm">
        {entries.map((entry) => {
          const label = auditLabel(entry.action);
          return (
            <li key={entry.id} className="flex flex-wrap items-center gap-2">
              {entry.success ? (
                <CheckCircle2
                  aria-label={t('agents.detail.activity.success', 'Succeeded')}
                  className="h-4 w-4 text-emerald-400"
                />
              ) : (
                <XCircle
                  aria-label={t('agents.detail.activity.failure', 'Failed')}
                  className="h-4 w-4 text-rose-400"
                />
              )}
              <span className="text-slate-100">
                {label.key ? t(label.key, label.text) : label.text}
              </span>
              {entry.userId ? (
                <span className="text-slate-400">
                  {t('agents.detail.activity.by', 'by {{userId}}', { userId: entry.userId })}
                </span>
              ) : null}
              <span className="text-xs text-slate-400">{relative(entry.createdAt)}</span>
              <code className="ml-auto text-xs text-slate-400">{entry.action}</code>
            </li>
          );
        })}
      </ul>
    </Section>
  );
}
