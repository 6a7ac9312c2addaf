import { useEffect } from 'react';
import { usePipelineLiveMetrics } from '../pipelines/usePipelineLiveMetrics';
import { useCanvasStore } from './useCanvasStore';

/** Merges the loaded pipeline's live node and edge metrics into the drawing; answers how many edges report. */
export function useLiveOverlay(pipelineId: string | null): number {
  const metrics = usePipelineLiveMetrics(pipelineId);
  useEffect(() => {
    const edgeIds = Object.keys(metrics.edges);
    const nodeIds = Object.keys(metrics.nodes);
    if (edgeIds.length === 0 && nodeIds.length === 0) return;
    useCanvasStore.setState((s) => ({
      nodes: s.nodes.map((n) => {
        const m = metrics.nodes[n.id];
        if (!m) return n;
        const data = {
          ...n.data,
          pvscStatus: m.pvscStatus ?? n.data.pvscStatus,
          eventRate: m.eventRate ?? n.data.eventRate,
        };
        if (m.status) data.status = m.status;
        if (m.errorMessage !== undefined) data.errorMessage = m.errorMessage;
        return { ...n, data };
      }),
      edges: s.edges.map((e) => {
        const m = metrics.edges[e.id];
        if (!m || !e.data) return e;
        return {
          ...e,
          data: {
            ...e.data,
            status: m.status ?? e.data.status,
            eventRate: m.eventRate ?? e.data.eventRate,
          },
        };
      }),
    }));
  }, [metrics]);
  return useCanvasStore((s) => s.edges.filter((e) => metrics.edges[e.id] !== undefined).length);
}
