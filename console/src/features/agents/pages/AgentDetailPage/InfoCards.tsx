import type { ReactElement, ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { CopyButton } from '../../../../shared/ui/CopyButton';
import { useAgentMetricsQuery } from '../../api/agentDetail';
import type { Agent } from '../../model/agentRecord';
import { longDateTime, useRelativeText } from './timeText';

function Card({ label, children }: { label: string; children: ReactNode }): ReactElement {
  return (
    <div className="rounded-lg border border-slate-800 bg-slate-900 p-3">
      <div className="text-xs uppercase tracking-wide text-slate-400">{label}</div>
      <div className="mt-1 flex items-center gap-1 break-all text-sm text-white">{children}</div>
    </div>
  );
}

function Topic({ topic }: { topic: string }): ReactElement {
  const { t } = useTranslation();
  if (topic === '') return <span className="text-slate-400">—</span>;
  return (
    <>
      <code>{topic}</code>
      <CopyButton text={topic} label={t('agents.detail.copyTopic', 'Copy topic')} />
    </>
  );
}

/** Input and output topics, creation time and the last time the agent handled an event. */
export function InfoCards({ agent }: { agent: Agent }): ReactElement {
  const { t, i18n } = useTranslation();
  const metrics = useAgentMetricsQuery(agent.id);
  const relative = useRelativeText(0);
  const lastMs = metrics.data?.lastActivityMs ?? 0;
  let lastActive = t('agents.detail.neverActive', 'Never');
  if (lastMs > 0) lastActive = relative(new Date(lastMs).toISOString());
  else if (agent.lastActive) lastActive = relative(agent.lastActive);
  return (
    <div className="grid grid-cols-1 gap-3 sm:grid-cols-2 lg:grid-cols-4">
      <Card label={t('agents.detail.inputSource', 'Input Source')}>
        <Topic topic={agent.inputTopic} />
      </Card>
      <Card label={t('agents.detail.output', 'Output')}>
        <Topic topic={agent.outputTopic} />
      </Card>
      <Card label={t('agents.detail.created', 'Created')}>
        {agent.createdAt ? longDateTime(agent.createdAt, i18n.language) : '—'}
      </Card>
      <Card label={t('agents.detail.lastActive', 'Last Active')}>{lastActive}</Card>
    </div>
  );
}
