import { useEffect, useRef, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { Agent } from '../model/agentRecord';
import type { HeaderCheck } from '../model/agentSelection';
import { AgentRow, type RowActions } from './AgentRow';

interface Props extends RowActions {
  agents: readonly Agent[];
  selected: ReadonlySet<string>;
  busy: ReadonlySet<string>;
  header: HeaderCheck;
  onToggleAll: () => void;
}

function HeaderCheckbox({ state, onToggle }: { state: HeaderCheck; onToggle: () => void }) {
  const { t } = useTranslation();
  const ref = useRef<HTMLInputElement>(null);
  useEffect(() => {
    if (ref.current) ref.current.indeterminate = state === 'some';
  }, [state]);
  return (
    <input
      ref={ref}
      type="checkbox"
      checked={state === 'all'}
      onChange={onToggle}
      aria-label={t('agents.table.selectAll', 'Select all agents')}
    />
  );
}

/** Placeholder rows while the first load runs. */
export function AgentTableSkeleton(): ReactElement {
  const { t } = useTranslation();
  return (
    <table
      className="w-full"
      aria-busy="true"
      aria-label={t('agents.table.loading', 'Loading agents')}
    >
      <tbody>
        {Array.from({ length: 5 }, (_, row) => (
          <tr key={row} className="border-b border-slate-800" data-testid="agent-skeleton-row">
            {Array.from({ length: 6 }, (_, cell) => (
              <td key={cell} className="px-3 py-3">
                <div className="h-4 animate-pulse rounded bg-slate-800" />
              </td>
            ))}
          </tr>
        ))}
      </tbody>
    </table>
  );
}

export function AgentTable({
  agents,
  selected,
  busy,
  header,
  onToggleAll,
  ...actions
}: Props): ReactElement {
  const { t } = useTranslation();
  return (
    <table className="w-full text-left" aria-label={t('agents.title', 'Agents')}>
      <thead className="border-b border-slate-700 text-xs tracking-wide text-slate-400 uppercase">
        <tr>
          <th className="px-3 py-2">
            <HeaderCheckbox state={header} onToggle={onToggleAll} />
          </th>
          <th className="px-3 py-2">{t('agents.table.name', 'Name')}</th>
          <th className="px-3 py-2">{t('agents.table.engine', 'Engine')}</th>
          <th className="px-3 py-2">{t('agents.table.status', 'Status')}</th>
          <th className="px-3 py-2">{t('agents.table.input', 'Input topic')}</th>
          <th className="px-3 py-2">{t('agents.table.output', 'Output topic')}</th>
          <th className="px-3 py-2">{t('agents.table.actions', 'Actions')}</th>
        </tr>
      </thead>
      <tbody>
        {agents.map((agent) => (
          <AgentRow
            key={agent.id}
            agent={agent}
            selected={selected.has(agent.id)}
            busy={busy.has(agent.id)}
            {...actions}
          />
        ))}
      </tbody>
    </table>
  );
}
