import { useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Link, useParams } from 'react-router';
import { X } from 'lucide-react';
import { useAgentsQuery } from '../../api/agentQueries';
import { AgentMetricsPanel } from '../../components/AgentMetricsPanel';
import { ActivityCard } from './ActivityCard';
import { ConfigurationCard } from './ConfigurationCard';
import { DangerZone } from './DangerZone';
import { DetailHeader } from './DetailHeader';
import { EntryPointNote } from './EntryPointNote';
import { InfoCards } from './InfoCards';
import { InlineEditForm } from './InlineEditForm';
import { RevisionHistoryCard } from './RevisionHistoryCard';
import { TestRunCard } from './TestRunCard';
import { UsedInPipelinesCard } from './UsedInPipelinesCard';
import { VersionHistoryCard } from './VersionHistoryCard';

function Banner({ message, onClose }: { message: string; onClose: () => void }): ReactElement {
  const { t } = useTranslation();
  return (
    <div
      role="alert"
      className="flex items-start gap-2 rounded-md border border-rose-900 bg-rose-950/40 p-3 text-sm text-rose-200"
    >
      <span className="flex-1">{message}</span>
      <button type="button" onClick={onClose} aria-label={t('agents.detail.dismiss', 'Dismiss')}>
        <X aria-hidden="true" className="h-4 w-4" />
      </button>
    </div>
  );
}

/** One agent in depth: header, cards, inline edit and the sections below. */
export function AgentDetailPage(): ReactElement {
  const { t } = useTranslation();
  const { id = '' } = useParams();
  const agents = useAgentsQuery();
  const [editing, setEditing] = useState(false);
  const [failure, setFailure] = useState('');
  const agent = agents.data?.find((entry) => entry.id === id);
  if (agents.isPending)
    return <p className="p-6 text-sm text-slate-400">{t('agents.detail.loading', 'Loading…')}</p>;
  if (!agent)
    return (
      <div className="flex flex-col gap-3 p-6">
        <Link to="/agents" className="text-sm text-indigo-300 hover:underline">
          {t('agents.detail.back', 'Back to Agents')}
        </Link>
        <p role="alert" className="text-slate-300">
          {agents.error ? agents.error.message : t('agents.detail.notFound', 'Agent not found.')}
        </p>
      </div>
    );
  return (
    <div className="flex flex-col gap-4 p-6">
      <Link to="/agents" className="text-sm text-indigo-300 hover:underline">
        {t('agents.detail.back', 'Back to Agents')}
      </Link>
      <DetailHeader agent={agent} onEdit={() => setEditing(true)} onFailure={setFailure} />
      {failure ? <Banner message={failure} onClose={() => setFailure('')} /> : null}
      <InfoCards agent={agent} />
      <EntryPointNote agent={agent} />
      {editing ? (
        <InlineEditForm agent={agent} onDone={() => setEditing(false)} />
      ) : (
        <>
          <AgentMetricsPanel agentId={agent.id} />
          <ConfigurationCard agent={agent} />
          <TestRunCard agent={agent} />
          <UsedInPipelinesCard agentId={agent.id} />
          <RevisionHistoryCard agentId={agent.id} />
          <ActivityCard agentId={agent.id} />
          <VersionHistoryCard agent={agent} />
          <DangerZone agentId={agent.id} />
        </>
      )}
    </div>
  );
}

export default AgentDetailPage;
