import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { PendingAction } from '../../agents/store/useAgentStore';

interface Props {
  action: PendingAction;
  onAnswer: (confirmed: boolean) => void;
}

export function ActionCard({ action, onAnswer }: Props): ReactElement {
  const { t } = useTranslation();
  const high = action.riskLevel === 'high';
  const outcome =
    action.resolution === 'denied'
      ? t('chat.action.cancelled', 'Cancelled')
      : action.resolution === 'expired'
        ? t('chat.action.expired', 'Expired — ask again')
        : t('chat.action.approved', 'Approved');
  return (
    <section
      aria-label={
        high
          ? t('chat.action.highRisk', 'Approval required')
          : t('chat.action.review', 'Review action')
      }
      className={`mt-2 rounded border p-3 ${high ? 'border-amber-500' : 'border-slate-600'}`}
    >
      <h3 className="font-semibold">
        {high
          ? t('chat.action.highRisk', 'Approval required')
          : t('chat.action.review', 'Review action')}
      </h3>
      <p className="font-mono text-xs">
        {action.toolName}
        {(action.toolCallCount ?? 1) > 1 &&
          ` · ${t('chat.action.calls', '{{count}} calls', { count: action.toolCallCount })}`}
      </p>
      <p className="my-1 text-sm">{action.confirmationMessage}</p>
      {action.resolved === true ? (
        <p className="text-sm font-medium">{outcome}</p>
      ) : (
        <div className="flex gap-2">
          <button
            type="button"
            className="rounded bg-emerald-700 px-3 py-1 text-sm"
            onClick={() => onAnswer(true)}
          >
            {t('chat.action.approve', 'Approve')}
          </button>
          <button
            type="button"
            className="rounded bg-slate-700 px-3 py-1 text-sm"
            onClick={() => onAnswer(false)}
          >
            {t('chat.action.deny', 'Deny')}
          </button>
        </div>
      )}
    </section>
  );
}
