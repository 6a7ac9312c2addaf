import { useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { CalendarClock, FileJson, LayoutTemplate, Trash2 } from 'lucide-react';
import { SchedulePipelineDialog } from '../../schedules/components/SchedulePipelineDialog';
import { edgeTopic } from '../model/edges';
import { useCanvasStore } from './useCanvasStore';
import type { PipelineRecord } from '../../pipelines/api/pipelines';
import { ConfirmDialog } from '../../../shared/ui/ConfirmDialog';
import { SaveAsTemplateDialog } from './SaveAsTemplateDialog';

interface Props {
  pipelines: readonly PipelineRecord[];
  activeName: string;
  onLoad: (id: string) => void;
  onExport: (p: PipelineRecord) => void;
  onDelete: (p: PipelineRecord) => void;
}

function agentCount(p: PipelineRecord): number {
  return p.agentIds?.length ?? p.agents?.length ?? 0;
}

function ConfirmDelete({
  p,
  onConfirm,
  onClose,
}: {
  p: PipelineRecord;
  onConfirm: () => void;
  onClose: () => void;
}): ReactElement {
  const { t } = useTranslation();
  return (
    <ConfirmDialog
      title={t('canvas.list.deleteTitle', 'Delete Pipeline')}
      message={t(
        'canvas.list.deleteText',
        'Are you sure you want to delete "{{name}}"? This action cannot be undone.',
        { name: p.name },
      )}
      confirmLabel={t('canvas.list.delete', 'Delete')}
      cancelLabel={t('canvas.cancel', 'Cancel')}
      onConfirm={onConfirm}
      onCancel={onClose}
    />
  );
}

/** "My Pipelines" beside the canvas. */
export function PipelineListPanel({
  pipelines,
  activeName,
  onLoad,
  onExport,
  onDelete,
}: Props): ReactElement {
  const { t } = useTranslation();
  const [query, setQuery] = useState('');
  const [deleting, setDeleting] = useState<PipelineRecord | null>(null);
  const [templating, setTemplating] = useState<PipelineRecord | null>(null);
  const [scheduling, setScheduling] = useState<PipelineRecord | null>(null);
  const loadedId = useCanvasStore((s) => s.loadedPipelineId);
  const firstEdge = useCanvasStore((s) => s.edges[0]);
  const q = query.trim().toLowerCase();
  const shown = pipelines.filter(
    (p) => q === '' || `${p.name} ${p.description ?? ''}`.toLowerCase().includes(q),
  );
  return (
    <section
      className="border-t border-slate-800 p-3"
      aria-label={t('canvas.list.title', 'My Pipelines')}
    >
      <h2 className="mb-2 text-sm font-semibold text-slate-200">
        {t('canvas.list.title', 'My Pipelines')} ({pipelines.length})
        {activeName ? ` · ${activeName}` : ''}
      </h2>
      {pipelines.length >= 5 ? (
        <input
          type="search"
          value={query}
          onChange={(e) => setQuery(e.target.value)}
          placeholder={t('canvas.list.filter', 'Filter pipelines by name or description…')}
          className="mb-2 w-full rounded border border-slate-700 bg-slate-900 px-2 py-1 text-xs text-slate-100"
        />
      ) : null}
      {q !== '' && shown.length === 0 ? (
        <p className="text-xs text-slate-400">
          {t('canvas.list.noMatch', 'No pipelines match your search.')}
        </p>
      ) : null}
      <ul className="flex flex-col gap-1">
        {shown.map((p) => (
          <li
            key={p.id}
            className="flex items-center gap-1 rounded hover:bg-slate-800"
            data-testid={`pipeline-row-${p.id}`}
          >
            <button
              type="button"
              onClick={() => onLoad(p.id)}
              className="min-w-0 flex-1 px-2 py-1 text-left"
            >
              <div className="truncate text-sm text-slate-100">
                {p.name}
                {p.name === activeName ? (
                  <span className="ml-1 text-xs text-emerald-400">
                    {t('canvas.list.active', 'Active')}
                  </span>
                ) : null}
              </div>
              <div className="text-xs text-slate-400">
                {t('canvas.list.agents', '{{count}} agent(s)', { count: agentCount(p) })}
              </div>
            </button>
            <button
              type="button"
              aria-label={t('canvas.list.schedule', 'Schedule')}
              onClick={() => setScheduling(p)}
              className="p-1 text-slate-400 hover:text-white"
            >
              <CalendarClock aria-hidden="true" className="h-3.5 w-3.5" />
            </button>
            <button
              type="button"
              aria-label={t('canvas.list.saveTemplate', 'Save as template')}
              onClick={() => setTemplating(p)}
              className="p-1 text-slate-400 hover:text-white"
            >
              <LayoutTemplate aria-hidden="true" className="h-3.5 w-3.5" />
            </button>
            <button
              type="button"
              aria-label={t('canvas.list.exportJson', 'Export JSON')}
              onClick={() => onExport(p)}
              className="p-1 text-slate-400 hover:text-white"
            >
              <FileJson aria-hidden="true" className="h-3.5 w-3.5" />
            </button>
            <button
              type="button"
              aria-label={t('canvas.list.delete', 'Delete')}
              onClick={() => setDeleting(p)}
              className="p-1 text-slate-400 hover:text-rose-400"
            >
              <Trash2 aria-hidden="true" className="h-3.5 w-3.5" />
            </button>
          </li>
        ))}
      </ul>
      {deleting ? (
        <ConfirmDelete
          p={deleting}
          onClose={() => setDeleting(null)}
          onConfirm={() => {
            onDelete(deleting);
            setDeleting(null);
          }}
        />
      ) : null}
      <SchedulePipelineDialog
        open={scheduling !== null}
        pipelineId={scheduling?.id}
        pipelineName={scheduling?.name}
        {...(scheduling && scheduling.id === loadedId && firstEdge
          ? { defaultTopic: edgeTopic(firstEdge) }
          : {})}
        onClose={() => setScheduling(null)}
      />
      {templating ? (
        <SaveAsTemplateDialog
          pipelineId={templating.id}
          initialName={templating.name}
          onClose={() => setTemplating(null)}
        />
      ) : null}
    </section>
  );
}
