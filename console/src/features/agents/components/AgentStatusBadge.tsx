import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';

const styles: Record<string, string> = {
  running: 'bg-emerald-500/15 text-emerald-300',
  stopped: 'bg-slate-700/50 text-slate-300',
  error: 'bg-rose-500/15 text-rose-300',
  deployed: 'bg-indigo-500/15 text-indigo-300',
  paused: 'bg-amber-500/15 text-amber-300',
};

function useLabel(status: string): string {
  const { t } = useTranslation();
  switch (status.toLowerCase()) {
    case 'running':
      return t('agentStatus.running', 'Running');
    case 'stopped':
      return t('agentStatus.stopped', 'Stopped');
    case 'error':
      return t('agentStatus.error', 'Error');
    case 'deployed':
      return t('agentStatus.deployed', 'Deployed');
    case 'paused':
      return t('agentStatus.paused', 'Paused');
    default:
      return status || t('agentStatus.unknown', 'Unknown');
  }
}

/** An agent's status as a coloured badge; unknown values show themselves in the muted style. */
export function AgentStatusBadge({ status }: { status: string }): ReactElement {
  const key = status.toLowerCase();
  const label = useLabel(status);
  return (
    <span
      className={`inline-flex items-center gap-1.5 rounded-full px-2 py-0.5 text-xs font-medium ${styles[key] ?? styles.stopped}`}
    >
      {key === 'running' ? (
        <span
          aria-hidden="true"
          className="h-1.5 w-1.5 animate-pulse rounded-full bg-emerald-400"
        />
      ) : null}
      {label}
    </span>
  );
}
