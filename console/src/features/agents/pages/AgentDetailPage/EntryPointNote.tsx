import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { useTopicCountsQuery, useWebhookTopicsQuery } from '../../api/agentDetail';
import { useAgentsQuery } from '../../api/agentQueries';
import type { Agent } from '../../model/agentRecord';
import { entryPointHint } from '../../model/entryPoint';

/** Where the agent's input comes from, when no other agent writes it. */
export function EntryPointNote({ agent }: { agent: Agent }): ReactElement | null {
  const { t } = useTranslation();
  const agents = useAgentsQuery().data ?? [];
  const topics = useTopicCountsQuery();
  const webhooks = useWebhookTopicsQuery();
  if (topics.isPending || webhooks.isPending) return null;
  const hint = entryPointHint(agent, agents, topics.data ?? [], webhooks.data ?? []);
  if (hint === null) return null;
  if (hint.kind === 'webhook')
    return (
      <p
        role="note"
        className="rounded-md border border-sky-800 bg-sky-950/40 p-3 text-sm text-sky-100"
      >
        <strong>{t('agents.detail.entry.webhook', 'Entry point (webhook): ')}</strong>
        <code>{hint.topic}</code>{' '}
        {t(
          'agents.detail.entry.webhookNote',
          'A webhook source is listening and publishes what it receives to this topic.',
        )}
      </p>
    );
  if (hint.kind === 'entry')
    return (
      <p
        role="note"
        className="rounded-md border border-emerald-800 bg-emerald-950/40 p-3 text-sm text-emerald-100"
      >
        <strong>{t('agents.detail.entry.entry', 'Entry point: ')}</strong>
        <code>{hint.topic}</code>{' '}
        {t('agents.detail.entry.total', '{{count}} events recorded', { count: hint.total })}
        {hint.last24h > 0
          ? ` (${t('agents.detail.entry.last24h', '{{count}} in the last 24 hours', { count: hint.last24h })})`
          : ''}
        {'. '}
        {t(
          'agents.detail.entry.entryNote',
          'No agent writes this topic: an external publisher feeds it.',
        )}
      </p>
    );
  return (
    <p
      role="note"
      className="rounded-md border border-amber-800 bg-amber-950/40 p-3 text-sm text-amber-100"
    >
      <strong>{t('agents.detail.entry.deadEnd', 'Dead-end input topic: ')}</strong>
      <code>{hint.topic}</code>{' '}
      {t(
        'agents.detail.entry.deadEndNote',
        'Nothing has published to it and no agent writes it. Wire a producer (a webhook handler, an upstream agent, or a manual publish on /api/orvex/events) or fix the topic name.',
      )}
    </p>
  );
}
