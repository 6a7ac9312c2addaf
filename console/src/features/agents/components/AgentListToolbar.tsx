import type { ReactElement, RefObject } from 'react';
import { useTranslation } from 'react-i18next';
import { Search } from 'lucide-react';
import {
  hasFilters,
  type AgentListView,
  type AgentSort,
  type EngineFilter,
  type StatusFilter,
} from '../model/agentListView';

interface Props {
  view: AgentListView;
  searchRef: RefObject<HTMLInputElement | null>;
  onChange: (change: Partial<AgentListView>) => void;
  onClear: () => void;
}

const selectClass =
  'rounded-md border border-slate-700 bg-slate-900 px-2 py-1.5 text-sm text-slate-100';

function EngineSelect({ value, onChange }: { value: EngineFilter; onChange: Props['onChange'] }) {
  const { t } = useTranslation();
  return (
    <select
      value={value}
      onChange={(event) => onChange({ engine: event.target.value as EngineFilter, page: 1 })}
      aria-label={t('agents.filter.engine', 'Engine')}
      className={selectClass}
    >
      <option value="all">{t('agents.filter.allEngines', 'All engines')}</option>
      <option value="rule-based">{t('canvas.engine.ruleBased', 'Rule-based')}</option>
      <option value="llm">{t('canvas.engine.llm', 'LLM')}</option>
      <option value="mcp">{t('canvas.engine.mcp', 'MCP')}</option>
      <option value="streaming">{t('canvas.engine.streaming', 'Streaming')}</option>
    </select>
  );
}

function StatusSelect({ value, onChange }: { value: StatusFilter; onChange: Props['onChange'] }) {
  const { t } = useTranslation();
  return (
    <select
      value={value}
      onChange={(event) => onChange({ status: event.target.value as StatusFilter, page: 1 })}
      aria-label={t('agents.filter.status', 'Status')}
      className={selectClass}
    >
      <option value="all">{t('agents.filter.allStatuses', 'All statuses')}</option>
      <option value="running">{t('agentStatus.running', 'Running')}</option>
      <option value="stopped">{t('agentStatus.stopped', 'Stopped')}</option>
      <option value="error">{t('agentStatus.error', 'Error')}</option>
    </select>
  );
}

function SortSelect({ value, onChange }: { value: AgentSort; onChange: Props['onChange'] }) {
  const { t } = useTranslation();
  return (
    <select
      value={value}
      onChange={(event) => onChange({ sort: event.target.value as AgentSort })}
      aria-label={t('agents.sort.label', 'Sort')}
      className={selectClass}
    >
      <option value="newest">{t('agents.sort.newest', 'Newest first')}</option>
      <option value="oldest">{t('agents.sort.oldest', 'Oldest first')}</option>
      <option value="name-asc">{t('agents.sort.nameAsc', 'Name A→Z')}</option>
      <option value="name-desc">{t('agents.sort.nameDesc', 'Name Z→A')}</option>
      <option value="running">{t('agents.sort.running', 'Running first')}</option>
    </select>
  );
}

/** Search, engine and status filters, the order, and a way back to the whole list. */
export function AgentListToolbar({ view, searchRef, onChange, onClear }: Props): ReactElement {
  const { t } = useTranslation();
  return (
    <div className="flex flex-wrap items-center gap-2">
      <label className="relative min-w-56 flex-1">
        <span className="sr-only">{t('agents.filter.search', 'Search agents')}</span>
        <Search aria-hidden="true" className="absolute top-2 left-2 h-4 w-4 text-slate-500" />
        <input
          ref={searchRef}
          type="search"
          value={view.search}
          onChange={(event) => onChange({ search: event.target.value, page: 1 })}
          placeholder={t('agents.filter.searchPlaceholder', 'Search by name, description or topic')}
          className="w-full rounded-md border border-slate-700 bg-slate-900 py-1.5 pr-3 pl-8 text-sm text-slate-100"
        />
      </label>
      <EngineSelect value={view.engine} onChange={onChange} />
      <StatusSelect value={view.status} onChange={onChange} />
      <SortSelect value={view.sort} onChange={onChange} />
      {hasFilters(view) ? (
        <button
          type="button"
          onClick={onClear}
          className="rounded-md px-2 py-1.5 text-sm text-indigo-300 hover:underline"
        >
          {t('agents.filter.clear', 'Clear filters')}
        </button>
      ) : null}
    </div>
  );
}
