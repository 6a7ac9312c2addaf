import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Link, useNavigate } from 'react-router';
import { Database, Download, MessageSquare, Pencil, Play, Square } from 'lucide-react';
import { useToastStore } from '../../../../shared/toast/useToastStore';
import { useStartAgent, useStopAgent } from '../../api/agentMutations';
import { AgentStatusBadge } from '../../components/AgentStatusBadge';
import { EngineLabel } from '../../components/EngineLabel';
import type { Agent } from '../../model/agentRecord';
import { normalizeEngine } from '../../model/engineTypes';
import { buttonClass } from './Section';
import { useAgentExport } from './useAgentExport';

interface Props {
  agent: Agent;
  onEdit: () => void;
  onFailure: (message: string) => void;
}

/** Name, status, engine and description, with the agent's actions. */
export function DetailHeader({ agent, onEdit, onFailure }: Props): ReactElement {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const show = useToastStore((state) => state.show);
  const start = useStartAgent();
  const stop = useStopAgent();
  const exporter = useAgentExport(agent);
  const streaming = normalizeEngine(agent.engineType) === 'streaming';
  const running = agent.status === 'running';
  const toggle = (): void => {
    const [mutation, done, failed] = running
      ? [
          stop,
          t('agents.detail.stopped', 'Agent stopped'),
          t('agents.detail.stopFailed', 'Failed to stop agent.'),
        ]
      : [
          start,
          t('agents.detail.started', 'Agent started'),
          t('agents.detail.startFailed', 'Failed to start agent.'),
        ];
    mutation.mutate(agent.id, {
      onSuccess: () => show(done, 'success'),
      onError: (error) => onFailure(error.message || failed),
    });
  };
  const edit = (): void => {
    if (streaming) void navigate(`/pipelines?focusAgent=${encodeURIComponent(agent.id)}`);
    else onEdit();
  };
  return (
    <header className="flex flex-col gap-3 md:flex-row md:items-start md:justify-between">
      <div className="min-w-0">
        <div className="flex flex-wrap items-center gap-3">
          <h1 className="truncate text-2xl font-semibold text-white">{agent.name}</h1>
          <AgentStatusBadge status={agent.status} />
          <EngineLabel engineType={agent.engineType} />
        </div>
        <p className="mt-1 text-sm text-slate-400">
          {agent.description || t('agents.detail.noDescription', 'No description provided.')}
        </p>
      </div>
      <div className="flex flex-wrap gap-2">
        <button type="button" className={buttonClass} onClick={edit}>
          <Pencil aria-hidden="true" className="mr-1 inline h-4 w-4" />
          {t('agents.detail.edit.button', 'Edit')}
        </button>
        <button
          type="button"
          className={buttonClass}
          onClick={toggle}
          disabled={start.isPending || stop.isPending}
        >
          {running ? (
            <Square aria-hidden="true" className="mr-1 inline h-4 w-4" />
          ) : (
            <Play aria-hidden="true" className="mr-1 inline h-4 w-4" />
          )}
          {running ? t('agents.detail.stop', 'Stop') : t('agents.detail.start', 'Start')}
        </button>
        <button
          type="button"
          className={buttonClass}
          onClick={() => void exporter.run()}
          disabled={exporter.exporting}
          title={t('agents.detail.export.tooltip', 'Export agent configuration as YAML')}
        >
          <Download aria-hidden="true" className="mr-1 inline h-4 w-4" />
          {t('agents.detail.export.button', 'Export')}
        </button>
        {streaming ? (
          <>
            <Link to={`/agents/${encodeURIComponent(agent.id)}/state`} className={buttonClass}>
              <Database aria-hidden="true" className="mr-1 inline h-4 w-4" />
              {t('agents.detail.inspectState', 'Inspect State')}
            </Link>
            {/* The metrics page's other entry, Observability's agents tab, is not built yet. */}
            <Link to={`/agents/${encodeURIComponent(agent.id)}/metrics`} className={buttonClass}>
              {t('agents.detail.streamingMetrics', 'Streaming metrics')}
            </Link>
          </>
        ) : null}
        <Link to={`/chat/${encodeURIComponent(agent.id)}`} className={buttonClass}>
          <MessageSquare aria-hidden="true" className="mr-1 inline h-4 w-4" />
          {t('agents.detail.chat', 'Chat')}
        </Link>
      </div>
    </header>
  );
}
