import { useCallback, useEffect, useMemo, useRef, useState, type ReactElement } from 'react';
import { useSearchParams } from 'react-router';
import { Paginated } from '../../../../shared/ui/Paginated';
import { useAgentsQuery } from '../../api/agentQueries';
import { AgentListToolbar } from '../../components/AgentListToolbar';
import { AgentTable, AgentTableSkeleton } from '../../components/AgentTable';
import { BulkToolbar } from '../../components/BulkToolbar';
import { filterAgents, pageCount, pageRows, sortAgents } from '../../model/agentListView';
import { visibleAgents, type Agent } from '../../model/agentRecord';
import { AgentDialogs, type ListDialog } from './AgentDialogs';
import { AgentsHeader } from './AgentsHeader';
import { ListNotice } from './ListNotice';
import { useAgentActions } from './useAgentActions';
import { useListKeys } from './useListKeys';
import { useListView } from './useListView';
import { useSelection } from './useSelection';

const NO_AGENTS: Agent[] = [];

/** "?new=1" opens the wizard once and leaves the address. */
function useNewParam(open: () => void): void {
  const [params, setParams] = useSearchParams();
  const wanted = params.get('new') === '1';
  useEffect(() => {
    if (!wanted) return;
    open();
    setParams(
      (current) => {
        const next = new URLSearchParams(current);
        next.delete('new');
        return next;
      },
      { replace: true },
    );
  }, [wanted, open, setParams]);
}

export function AgentsPage(): ReactElement {
  const query = useAgentsQuery();
  const agents = useMemo(() => visibleAgents(query.data ?? NO_AGENTS), [query.data]);
  const { view, update, reset } = useListView();
  const filtered = useMemo(() => sortAgents(filterAgents(agents, view), view.sort), [agents, view]);
  const rowIds = useMemo(() => filtered.map((agent) => agent.id), [filtered]);
  const page = pageRows(filtered, view.page);
  const selection = useSelection(agents, rowIds);
  const actions = useAgentActions(agents);
  const [dialog, setDialog] = useState<ListDialog>({ kind: 'none' });
  const close = useCallback(() => setDialog({ kind: 'none' }), []);
  const create = useCallback(() => setDialog({ kind: 'wizard', agent: null }), []);
  const searchRef = useRef<HTMLInputElement>(null);
  useNewParam(create);
  useListKeys({
    searchRef,
    dialogOpen: dialog.kind !== 'none',
    onNew: create,
    onEscape: () => (selection.selected.size > 0 ? selection.clear() : reset()),
  });
  const running = agents.filter((agent) => agent.status === 'running').length;
  const bulk = (action: 'start' | 'stop') =>
    void actions.bulk(action, selection.selected, selection.clear);
  return (
    <div className="flex flex-col gap-4 p-6">
      <AgentsHeader
        total={agents.length}
        running={running}
        onImport={() => setDialog({ kind: 'import' })}
        onCreate={create}
      />
      <AgentListToolbar view={view} searchRef={searchRef} onChange={update} onClear={reset} />
      {selection.selected.size > 0 ? (
        <BulkToolbar
          count={selection.selected.size}
          busy={actions.bulkBusy}
          onStart={() => bulk('start')}
          onStop={() => bulk('stop')}
          onDelete={() => setDialog({ kind: 'bulk-delete', count: selection.selected.size })}
          onClear={selection.clear}
        />
      ) : null}
      {query.isPending ? (
        <AgentTableSkeleton />
      ) : (
        <>
          <ListNotice
            error={query.error}
            total={agents.length}
            shown={filtered.length}
            onRetry={() => void query.refetch()}
          />
          {page.rows.length > 0 ? (
            <AgentTable
              agents={page.rows}
              selected={selection.selected}
              busy={actions.busy}
              header={selection.header}
              onToggleAll={selection.toggleAll}
              onToggle={selection.toggle}
              onStartStop={(agent) => void actions.startStop(agent)}
              onEdit={(agent) => setDialog({ kind: 'wizard', agent })}
              onClone={(source) => setDialog({ kind: 'clone', source })}
              onDelete={(agent) => setDialog({ kind: 'delete', agent })}
            />
          ) : null}
          <Paginated
            page={page.page}
            pageCount={pageCount(filtered.length)}
            onPage={(next) => update({ page: next })}
          />
        </>
      )}
      <AgentDialogs
        dialog={dialog}
        onClose={close}
        onDelete={(agent) => void actions.deleteOne(agent)}
        onBulkDelete={() => void actions.bulk('delete', selection.selected, selection.clear)}
      />
    </div>
  );
}

export default AgentsPage;
