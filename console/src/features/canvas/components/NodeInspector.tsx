import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { X } from 'lucide-react';
import { engineDescriptor } from '../../agents/model/engineTypes';
import type { Agent } from '../../agents/model/agentRecord';
import { showToast } from '../../../shared/toast/useToastStore';
import { useCanvasStore } from './useCanvasStore';

const STATUS_STYLE: Record<string, string> = {
  running: 'bg-emerald-900 text-emerald-200',
  error: 'bg-rose-900 text-rose-200',
};

/** Name, description, type, engine and status of the clicked node. */
export function NodeInspector({ agents }: { agents: readonly Agent[] }): ReactElement | null {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const id = useCanvasStore((s) => s.inspectorId);
  const node = useCanvasStore((s) => s.nodes.find((n) => n.id === s.inspectorId));
  const inDraft = useCanvasStore((s) => s.templateDraft !== null);
  const update = useCanvasStore((s) => s.updateNodeData);
  const close = (): void => useCanvasStore.getState().setInspector(null);
  if (!id || !node) return null;
  const isAgent = node.type !== 'source' && node.type !== 'sink';
  const onEditAgent = (): void => {
    const agent = agents.find((a) => a.name === node.data.label);
    if (agent) void navigate(`/agents/${encodeURIComponent(agent.id)}`);
    else
      showToast(
        t(
          'canvas.inspector.notDeployed',
          "Deploy the pipeline first — {{label}} doesn't exist on the backend yet.",
          { label: node.data.label },
        ),
        'warning',
      );
  };
  const onRemove = (): void => {
    const s = useCanvasStore.getState();
    s.commit({
      nodes: s.nodes.filter((n) => n.id !== id),
      edges: s.edges.filter((e) => e.source !== id && e.target !== id),
    });
    close();
  };
  const status = node.data.status ?? '';
  const field = 'rounded border border-slate-700 bg-slate-950 px-2 py-1 text-sm text-slate-100';
  return (
    <aside
      className="w-72 shrink-0 overflow-y-auto border-l border-slate-800 bg-slate-900 p-3"
      aria-label={t('canvas.inspector.title', 'Node')}
    >
      <div className="mb-2 flex items-center justify-between">
        <h2 className="text-sm font-semibold text-slate-200">
          {t('canvas.inspector.title', 'Node')}
        </h2>
        <button
          type="button"
          onClick={close}
          aria-label={t('canvas.close', 'Close')}
          className="text-slate-400 hover:text-white"
        >
          <X aria-hidden="true" className="h-4 w-4" />
        </button>
      </div>
      <label className="mb-2 flex flex-col gap-1 text-xs text-slate-400">
        {t('canvas.name.name', 'Name')}
        <input
          value={node.data.label}
          onChange={(e) => update(id, { label: e.target.value })}
          className={field}
        />
      </label>
      <label className="mb-2 flex flex-col gap-1 text-xs text-slate-400">
        {t('canvas.name.description', 'Description')}
        <textarea
          value={node.data.description ?? ''}
          onChange={(e) => update(id, { description: e.target.value })}
          className={field}
        />
      </label>
      <dl className="mb-3 grid grid-cols-2 gap-1 text-xs">
        <dt className="text-slate-400">{t('canvas.inspector.type', 'Type')}</dt>
        <dd className="text-slate-200">{node.type}</dd>
        <dt className="text-slate-400">{t('canvas.inspector.engine', 'Engine')}</dt>
        <dd className="text-slate-200">
          {node.data.engine
            ? t(
                engineDescriptor(node.data.engine).labelKey,
                engineDescriptor(node.data.engine).label,
              )
            : t('canvas.inspector.na', 'N/A')}
        </dd>
        {status ? (
          <>
            <dt className="text-slate-400">{t('canvas.inspector.status', 'Status')}</dt>
            <dd>
              <span
                className={`rounded px-1.5 py-0.5 ${STATUS_STYLE[status] ?? 'bg-slate-800 text-slate-300'}`}
              >
                {status}
              </span>
            </dd>
          </>
        ) : null}
      </dl>
      <div className="flex gap-2">
        {isAgent && !inDraft ? (
          <button
            type="button"
            onClick={onEditAgent}
            className="rounded bg-slate-800 px-2 py-1 text-xs text-slate-100 hover:bg-slate-700"
          >
            {t('canvas.inspector.editAgent', 'Edit Agent')}
          </button>
        ) : null}
        <button
          type="button"
          onClick={onRemove}
          className="rounded bg-rose-800 px-2 py-1 text-xs text-white hover:bg-rose-700"
        >
          {t('canvas.selection.remove', 'Remove')}
        </button>
      </div>
    </aside>
  );
}
