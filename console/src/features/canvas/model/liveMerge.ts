import type { LiveMetrics } from '../../pipelines/model/pipelineLiveMetrics';
import type { CanvasEdge, CanvasNode } from './types';

// Each merge answers the same object when nothing changed, so a quiet poll is not an edit.

export function mergeNode(n: CanvasNode, metrics: LiveMetrics): CanvasNode {
  const m = metrics.nodes[n.id];
  if (!m) return n;
  const next = {
    pvscStatus: m.pvscStatus ?? n.data.pvscStatus,
    eventRate: m.eventRate ?? n.data.eventRate,
    status: m.status ?? n.data.status,
    errorMessage: m.errorMessage !== undefined ? m.errorMessage : n.data.errorMessage,
  };
  const same = (Object.keys(next) as (keyof typeof next)[]).every((k) => next[k] === n.data[k]);
  return same ? n : { ...n, data: { ...n.data, ...next } };
}

export function mergeEdge(e: CanvasEdge, metrics: LiveMetrics): CanvasEdge {
  const m = metrics.edges[e.id];
  if (!m || !e.data) return e;
  const status = m.status ?? e.data.status;
  const eventRate = m.eventRate ?? e.data.eventRate;
  if (status === e.data.status && eventRate === e.data.eventRate) return e;
  return { ...e, data: { ...e.data, status, eventRate } };
}
