import { useEffect } from 'react';
import { mergeEdge, mergeNode } from '../model/liveMerge';
import { usePipelineLiveMetrics } from '../../pipelines/components/usePipelineLiveMetrics';
import { useCanvasStore } from './useCanvasStore';

/**
 * Merges the loaded pipeline's live node and edge metrics into the drawing, touching only what
 * changed (an unchanged poll must not count as an edit); answers how many edges report.
 */
export function useLiveOverlay(pipelineId: string | null): number {
  const metrics = usePipelineLiveMetrics(pipelineId);
  useEffect(() => {
    const s = useCanvasStore.getState();
    const nodes = s.nodes.map((n) => mergeNode(n, metrics));
    const edges = s.edges.map((e) => mergeEdge(e, metrics));
    const changed =
      nodes.some((n, i) => n !== s.nodes[i]) || edges.some((e, i) => e !== s.edges[i]);
    if (changed) useCanvasStore.setState({ nodes, edges });
  }, [metrics]);
  return useCanvasStore((s) => s.edges.filter((e) => metrics.edges[e.id] !== undefined).length);
}
