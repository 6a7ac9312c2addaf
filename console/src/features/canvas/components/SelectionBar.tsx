import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { useCanvasStore } from './useCanvasStore';

/** Counts of the selection with "Remove", and "Clear All" when every node is selected. */
export function SelectionBar({ onClearAll }: { onClearAll: () => void }): ReactElement | null {
  const { t } = useTranslation();
  const nodes = useCanvasStore((s) => s.nodes);
  const edges = useCanvasStore((s) => s.edges);
  const removeSelection = useCanvasStore((s) => s.removeSelection);
  const nodeCount = nodes.filter((n) => n.selected).length;
  const edgeCount = edges.filter((e) => e.selected).length;
  if (nodeCount === 0 && edgeCount === 0) return null;
  const all = nodes.length > 0 && nodeCount === nodes.length;
  return (
    <div className="absolute top-3 left-1/2 z-10 flex -translate-x-1/2 items-center gap-2 rounded-lg border border-slate-700 bg-slate-900 px-3 py-1.5 text-xs text-slate-200 shadow">
      <span>
        {t('canvas.selection.nodes', '{{count}} nodes', { count: nodeCount })}
        {', '}
        {t('canvas.selection.edges', '{{count}} edges', { count: edgeCount })}{' '}
        {t('canvas.selection.selected', 'selected')}
      </span>
      <button
        type="button"
        onClick={removeSelection}
        className="rounded bg-rose-700 px-2 py-0.5 hover:bg-rose-800"
      >
        {t('canvas.selection.remove', 'Remove')}
      </button>
      {all ? (
        <button
          type="button"
          onClick={onClearAll}
          className="rounded bg-slate-700 px-2 py-0.5 hover:bg-slate-600"
        >
          {t('canvas.clearAll', 'Clear All')}
        </button>
      ) : null}
    </div>
  );
}
