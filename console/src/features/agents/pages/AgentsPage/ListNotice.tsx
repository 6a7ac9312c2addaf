import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';

interface Props {
  error: Error | null;
  /** Agents in the list, and those the filters let through. */
  total: number;
  shown: number;
  onRetry: () => void;
}

/** Why no rows show: the list failed, holds nothing yet, or nothing matches the filters. */
export function ListNotice({ error, total, shown, onRetry }: Props): ReactElement | null {
  const { t } = useTranslation();
  if (error) {
    return (
      <div
        role="alert"
        className="flex items-center gap-3 rounded-md border border-rose-500/40 bg-rose-500/10 p-3 text-sm text-rose-200"
      >
        <span className="flex-1">
          {t('agents.loadFailed', 'Could not load the agents: {{message}}', {
            message: error.message,
          })}
        </span>
        <button
          type="button"
          onClick={onRetry}
          className="rounded-md border border-rose-400/50 px-2 py-1"
        >
          {t('agents.retry', 'Retry')}
        </button>
      </div>
    );
  }
  if (total === 0) {
    return (
      <p className="text-sm text-slate-400">
        {t('agents.empty', 'No agents yet. Create one, or import one from YAML.')}
      </p>
    );
  }
  if (shown === 0) {
    return (
      <p className="text-sm text-slate-400">
        {t('agents.noMatch', 'No agents match the current filters.')}
      </p>
    );
  }
  return null;
}
