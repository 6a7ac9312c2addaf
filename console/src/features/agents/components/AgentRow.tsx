import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';
import { Copy, Loader2, MessageSquare, Pause, Pencil, Play, Trash2 } from 'lucide-react';
import type { Agent } from '../model/agentRecord';
import { AgentStatusBadge } from './AgentStatusBadge';
import { EngineLabel } from './EngineLabel';

export interface RowActions {
  onToggle: (id: string) => void;
  onStartStop: (agent: Agent) => void;
  onEdit: (agent: Agent) => void;
  onClone: (agent: Agent) => void;
  onDelete: (agent: Agent) => void;
}

interface Props extends RowActions {
  agent: Agent;
  selected: boolean;
  /** Its start or stop is under way: buttons disabled, a spinner shown. */
  busy: boolean;
}

const iconButton =
  'inline-flex items-center gap-1 rounded-md px-2 py-1 text-xs text-slate-300 hover:bg-slate-800 hover:text-white disabled:opacity-40';

function Topic({ name }: { name: string }): ReactElement {
  const { t } = useTranslation();
  return name === '' ? (
    <span className="text-slate-400">{t('agents.row.none', 'N/A')}</span>
  ) : (
    <span className="font-mono text-xs">{name}</span>
  );
}

function StartStop({ agent, busy, onStartStop }: Pick<Props, 'agent' | 'busy' | 'onStartStop'>) {
  const { t } = useTranslation();
  const running = agent.status === 'running';
  const Icon = busy ? Loader2 : running ? Pause : Play;
  return (
    <button type="button" disabled={busy} onClick={() => onStartStop(agent)} className={iconButton}>
      <Icon aria-hidden="true" className={`h-3.5 w-3.5 ${busy ? 'animate-spin' : ''}`} />
      {running ? t('agents.row.stop', 'Stop') : t('agents.row.start', 'Start')}
    </button>
  );
}

/** One agent of the list with its actions. */
export function AgentRow({ agent, selected, busy, ...actions }: Props): ReactElement {
  const { t } = useTranslation();
  const subtitle =
    agent.description !== '' ? agent.description : `${agent.inputTopic} → ${agent.outputTopic}`;
  return (
    <tr className="border-b border-slate-800 text-sm text-slate-300" data-agent-id={agent.id}>
      <td className="px-3 py-2">
        <input
          type="checkbox"
          checked={selected}
          onChange={() => actions.onToggle(agent.id)}
          aria-label={t('agents.row.select', 'Select {{name}}', { name: agent.name })}
        />
      </td>
      <td className="max-w-xs px-3 py-2">
        <Link to={`/agents/${encodeURIComponent(agent.id)}`} className="font-medium text-slate-100">
          {agent.name}
        </Link>
        <div className="truncate text-xs text-slate-400">{subtitle}</div>
      </td>
      <td className="px-3 py-2">
        <EngineLabel engineType={agent.engineType} />
      </td>
      <td className="px-3 py-2">
        <AgentStatusBadge status={agent.status} />
      </td>
      <td className="px-3 py-2">
        <Topic name={agent.inputTopic} />
      </td>
      <td className="px-3 py-2">
        <Topic name={agent.outputTopic} />
      </td>
      <td className="px-3 py-2">
        <div className="flex flex-wrap items-center gap-1">
          <StartStop agent={agent} busy={busy} onStartStop={actions.onStartStop} />
          <button
            type="button"
            disabled={busy}
            onClick={() => actions.onEdit(agent)}
            className={iconButton}
          >
            <Pencil aria-hidden="true" className="h-3.5 w-3.5" />
            {t('agents.row.edit', 'Edit')}
          </button>
          <button
            type="button"
            disabled={busy}
            onClick={() => actions.onClone(agent)}
            className={iconButton}
          >
            <Copy aria-hidden="true" className="h-3.5 w-3.5" />
            {t('agents.row.clone', 'Clone')}
          </button>
          <Link to={`/chat/${encodeURIComponent(agent.id)}`} className={iconButton}>
            <MessageSquare aria-hidden="true" className="h-3.5 w-3.5" />
            {t('agents.row.chat', 'Chat')}
          </Link>
          <button
            type="button"
            disabled={busy}
            onClick={() => actions.onDelete(agent)}
            className={`${iconButton} hover:text-rose-300`}
          >
            <Trash2 aria-hidden="true" className="h-3.5 w-3.5" />
            {t('agents.row.delete', 'Delete')}
          </button>
        </div>
      </td>
    </tr>
  );
}
