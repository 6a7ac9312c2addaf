import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';
import { Bot, Plus } from 'lucide-react';
import { AgentStatusBadge } from '../../../agents/components/AgentStatusBadge';
import type { Agent } from '../../../agents/model/agentRecord';

export const AGENTS_SHOWN = 5;

function Empty(): ReactElement {
  const { t } = useTranslation();
  return (
    <div className="flex flex-col items-center gap-1 py-6 text-center">
      <Bot aria-hidden="true" className="h-6 w-6 text-slate-500" />
      <p className="text-sm font-medium text-slate-300">
        {t('dashboard.agents.empty', 'No agents yet')}
      </p>
      <p className="text-xs text-slate-400">
        {t('dashboard.agents.emptyHint', 'Get started by creating your first agent.')}
      </p>
      <Link
        to="/agents"
        className="mt-2 inline-flex items-center gap-1 rounded-md bg-indigo-600 px-3 py-1.5 text-sm font-medium text-white hover:bg-indigo-600"
      >
        <Plus aria-hidden="true" className="h-4 w-4" />
        {t('dashboard.agents.create', 'Create Agent')}
      </Link>
    </div>
  );
}

export function AgentList({ agents }: { agents: Agent[] }): ReactElement {
  const { t } = useTranslation();
  return (
    <section
      aria-label={t('dashboard.agents.title', 'Your Agents')}
      className="rounded-xl border border-slate-800 bg-slate-900 p-4"
    >
      <div className="mb-3 flex items-center justify-between">
        <h2 className="font-semibold text-slate-100">
          {t('dashboard.agents.title', 'Your Agents')}
        </h2>
        <Link to="/agents" className="text-sm text-indigo-300 hover:text-indigo-200">
          {t('dashboard.viewAll', 'View all')}
        </Link>
      </div>
      {agents.length === 0 ? (
        <Empty />
      ) : (
        <ul className="flex flex-col divide-y divide-slate-800">
          {agents.slice(0, AGENTS_SHOWN).map((agent) => (
            <li key={agent.id}>
              <Link
                to={`/agents/${encodeURIComponent(agent.id)}`}
                className="flex items-center gap-3 rounded-md px-1 py-2 text-sm hover:bg-slate-800"
              >
                <div className="min-w-0 flex-1">
                  <p className="truncate font-medium text-slate-200">{agent.name}</p>
                  <p className="truncate text-slate-400">
                    {agent.description || t('dashboard.agents.noDescription', 'No description')}
                  </p>
                </div>
                <AgentStatusBadge status={agent.status} />
              </Link>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
