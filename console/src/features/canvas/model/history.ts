import type { CanvasEdge, CanvasNode } from './types';

export const HISTORY_LIMIT = 50;

export interface Snapshot {
  nodes: CanvasNode[];
  edges: CanvasEdge[];
}

export interface History {
  past: Snapshot[];
  present: Snapshot;
  future: Snapshot[];
}

export function emptyHistory(present: Snapshot = { nodes: [], edges: [] }): History {
  return { past: [], present, future: [] };
}

// Selection and live values are not part of what an undo restores.
function essence(s: Snapshot): string {
  return JSON.stringify({
    n: s.nodes.map((n) => [
      n.id,
      n.type,
      Math.round(n.position.x),
      Math.round(n.position.y),
      n.data,
    ]),
    e: s.edges.map((e) => [e.id, e.source, e.target, e.data?.topic]),
  });
}

export function sameSnapshot(a: Snapshot, b: Snapshot): boolean {
  return essence(a) === essence(b);
}

/** Records a finished change: the old present becomes an undo step, redo is emptied. */
export function record(h: History, next: Snapshot): History {
  if (sameSnapshot(h.present, next)) return h;
  const past = [...h.past, h.present].slice(-HISTORY_LIMIT);
  return { past, present: next, future: [] };
}

export function undo(h: History): History {
  const previous = h.past.at(-1);
  if (!previous) return h;
  return { past: h.past.slice(0, -1), present: previous, future: [h.present, ...h.future] };
}

export function redo(h: History): History {
  const next = h.future[0];
  if (!next) return h;
  return { past: [...h.past, h.present], present: next, future: h.future.slice(1) };
}
