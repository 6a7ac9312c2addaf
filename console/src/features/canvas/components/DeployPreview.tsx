import { useMemo, useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { toServerPipeline } from '../model/deployConversion';
import {
  diffPipelineGraphs,
  formatEdge,
  nodeLabel,
  type GraphNode,
  type PipelineGraph,
} from '../../pipelines/model/pipelineDiff';
import { useCanvasStore } from './useCanvasStore';
import { useLiveVersion } from './useDeployPreview';

function label(node: GraphNode): string {
  return nodeLabel(node, String(node.id ?? '?'));
}

/** The chip that compares the canvas with the deployed version, and its list of changes. */
export function DeployPreview({ round }: { round: number }): ReactElement | null {
  const { t } = useTranslation();
  const nodes = useCanvasStore((s) => s.nodes);
  const edges = useCanvasStore((s) => s.edges);
  const loadedId = useCanvasStore((s) => s.loadedPipelineId);
  const live = useLiveVersion(loadedId, round);
  const [open, setOpen] = useState(false);
  const diff = useMemo(() => {
    if (!live) return null;
    const canvas = toServerPipeline('x', 'x', nodes, edges);
    return diffPipelineGraphs(live.graph, canvas as unknown as PipelineGraph);
  }, [live, nodes, edges]);
  if (!live || !diff) return null;
  const changes =
    diff.nodesAdded.length +
    diff.nodesChanged.length +
    diff.nodesRemoved.length +
    diff.edgesAdded.length +
    diff.edgesRemoved.length;
  const lines = [
    ...diff.nodesAdded.map((n) => `+ ${label(n)}`),
    ...diff.nodesChanged.map((c) => `~ ${c.label}`),
    ...diff.nodesRemoved.map((n) => `− ${label(n)}`),
    ...diff.edgesAdded.map((e) => `+ ${formatEdge(e)}`),
    ...diff.edgesRemoved.map((e) => `− ${formatEdge(e)}`),
  ];
  return (
    <div className="relative">
      <button
        type="button"
        data-testid="deploy-preview"
        onClick={() => setOpen((o) => !o)}
        className="rounded-full border border-slate-600 px-2 py-0.5 text-xs text-slate-300 hover:bg-slate-800"
      >
        {t('canvas.preview.live', 'live v{{version}}', { version: live.version })}{' '}
        {diff.hasChanges
          ? `+${diff.nodesAdded.length} ~${diff.nodesChanged.length} −${diff.nodesRemoved.length}`
          : t('canvas.preview.inSync', 'in sync')}
      </button>
      {open ? (
        <div className="absolute right-0 z-20 mt-1 w-80 rounded-lg border border-slate-700 bg-slate-900 p-3 text-xs text-slate-300 shadow-xl">
          {diff.hasChanges ? (
            <>
              <div className="mb-1 font-semibold">
                {t('canvas.preview.heading', 'If you deploy now (vs live v{{version}})', {
                  version: live.version,
                })}
              </div>
              <ul className="mb-2 max-h-48 overflow-y-auto font-mono">
                {lines.map((line, i) => (
                  <li key={i}>{line}</li>
                ))}
              </ul>
            </>
          ) : (
            <p className="mb-2">
              {t(
                'canvas.preview.noChange',
                'No functional change — the canvas matches the deployed version.',
              )}
            </p>
          )}
          <p className="mb-1 text-slate-400">
            {t(
              'canvas.preview.note',
              'Deploying replaces the running version and records a new one. Past events are not replayed; processing resumes from the last offset.',
            )}
          </p>
          <p>{t('canvas.preview.total', '{{count}} change(s) total', { count: changes })}</p>
        </div>
      ) : null}
    </div>
  );
}
