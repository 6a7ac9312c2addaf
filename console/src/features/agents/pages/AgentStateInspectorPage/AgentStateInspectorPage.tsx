import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Link, useParams } from 'react-router';
import { ArrowLeft } from 'lucide-react';
import { FilteredQueryCard } from './FilteredQueryCard';
import { PointLookupCard } from './PointLookupCard';
import { RangeScanCard } from './RangeScanCard';
import { StoreSummaryCard } from './StoreSummaryCard';

/** A streaming agent's materialised key/value state: summary, lookup, query and scan. */
export function AgentStateInspectorPage(): ReactElement {
  const { t } = useTranslation();
  const agentId = useParams().agentId ?? '';
  return (
    <div className="flex flex-col gap-4 p-6">
      <header className="flex flex-col gap-1">
        <Link
          to={`/agents/${encodeURIComponent(agentId)}`}
          className="inline-flex items-center gap-1 text-sm text-indigo-300 hover:underline"
        >
          <ArrowLeft aria-hidden="true" className="h-4 w-4" />
          {t('agents.state.back', 'Back to agent')}
        </Link>
        <h1 className="text-xl font-semibold text-slate-100">
          {t('agents.state.title', 'State Inspector')}
          <span className="text-slate-400">{` · ${agentId}`}</span>
        </h1>
      </header>
      <StoreSummaryCard agentId={agentId} />
      <PointLookupCard agentId={agentId} />
      <FilteredQueryCard agentId={agentId} />
      <RangeScanCard agentId={agentId} />
    </div>
  );
}

export default AgentStateInspectorPage;
