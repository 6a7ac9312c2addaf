import { useEffect, useRef } from 'react';
import { toAutosave, writeAutosave } from '../model/autosave';
import { useCanvasStore } from './useCanvasStore';
import type { DraftContent } from './useDraftSync';

/**
 * After the first change of a non-empty canvas, every change of the drawing, its name,
 * description or loaded pipeline is written to the browser and handed to the draft sync. The
 * first render and a change of organisation do not count as changes. `ready` is whether the
 * page has put on the canvas what its address asks for; it does not wait for the server's lists.
 */
export function useAutosave(
  scope: string,
  ready: boolean,
  schedule: (draft: DraftContent) => void,
): void {
  const nodes = useCanvasStore((s) => s.nodes);
  const edges = useCanvasStore((s) => s.edges);
  const name = useCanvasStore((s) => s.name);
  const description = useCanvasStore((s) => s.description);
  const loadedPipelineId = useCanvasStore((s) => s.loadedPipelineId);
  const baseline = useRef<{ scope: string; ready: boolean } | null>(null);
  const started = useRef(false);
  useEffect(() => {
    const first =
      baseline.current === null || baseline.current.scope !== scope || !baseline.current.ready;
    baseline.current = { scope, ready };
    if (first || !ready) return;
    if (useCanvasStore.getState().skipAutosave) {
      useCanvasStore.setState({ skipAutosave: false });
      return;
    }
    // Once writing has begun, emptying the canvas is a change like any other.
    if (!started.current && nodes.length === 0 && edges.length === 0) return;
    started.current = true;
    writeAutosave(scope, toAutosave(nodes, edges, { loadedPipelineId, name, description }));
    schedule({ nodes, edges, name, description, loadedPipelineId });
  }, [nodes, edges, name, description, loadedPipelineId, scope, ready, schedule]);
}
