import { Graph, layout } from '@dagrejs/dagre';
import type { CanvasEdge, CanvasNode } from './types';

const BOX_W = 200;
const BOX_H = 80;
const RANK_GAP = 120;
const NODE_GAP = 60;
const MARGIN = 40;
const SNAKE_MIN_NODES = 9;
const SNAKE_PER_ROW = 6;
const COLUMN_PITCH = BOX_W + RANK_GAP;
const ROW_PITCH = BOX_H + 2 * NODE_GAP;

/** A chain: no node has more than one edge out or one edge in. */
function isChain(nodes: readonly CanvasNode[], edges: readonly CanvasEdge[]): boolean {
  const outs = new Map<string, number>();
  const ins = new Map<string, number>();
  for (const e of edges) {
    outs.set(e.source, (outs.get(e.source) ?? 0) + 1);
    ins.set(e.target, (ins.get(e.target) ?? 0) + 1);
  }
  return nodes.every((n) => (outs.get(n.id) ?? 0) <= 1 && (ins.get(n.id) ?? 0) <= 1);
}

/** Breadth-first from the nodes nothing feeds; what a cycle leaves over follows in list order. */
export function topologicalOrder(
  nodes: readonly CanvasNode[],
  edges: readonly CanvasEdge[],
): CanvasNode[] {
  const byId = new Map(nodes.map((n) => [n.id, n]));
  const indegree = new Map(nodes.map((n) => [n.id, 0]));
  const next = new Map<string, string[]>();
  for (const e of edges) {
    if (!byId.has(e.source) || !byId.has(e.target)) continue;
    indegree.set(e.target, (indegree.get(e.target) ?? 0) + 1);
    next.set(e.source, [...(next.get(e.source) ?? []), e.target]);
  }
  const queue = nodes.filter((n) => indegree.get(n.id) === 0).map((n) => n.id);
  const seen = new Set<string>();
  const order: CanvasNode[] = [];
  while (queue.length > 0) {
    const id = queue.shift()!;
    if (seen.has(id)) continue;
    seen.add(id);
    order.push(byId.get(id)!);
    for (const t of next.get(id) ?? []) {
      indegree.set(t, (indegree.get(t) ?? 1) - 1);
      if (indegree.get(t) === 0) queue.push(t);
    }
  }
  return [...order, ...nodes.filter((n) => !seen.has(n.id))];
}

function snakeLayout(nodes: readonly CanvasNode[], edges: readonly CanvasEdge[]): CanvasNode[] {
  const place = new Map<string, { x: number; y: number }>();
  topologicalOrder(nodes, edges).forEach((n, i) => {
    const row = Math.floor(i / SNAKE_PER_ROW);
    const inRow = i % SNAKE_PER_ROW;
    const column = row % 2 === 0 ? inRow : SNAKE_PER_ROW - 1 - inRow;
    place.set(n.id, { x: MARGIN + column * COLUMN_PITCH, y: MARGIN + row * ROW_PITCH });
  });
  return nodes.map((n) => ({ ...n, position: place.get(n.id)! }));
}

function layeredLayout(nodes: readonly CanvasNode[], edges: readonly CanvasEdge[]): CanvasNode[] {
  const g = new Graph();
  g.setGraph({
    rankdir: 'LR',
    ranksep: RANK_GAP,
    nodesep: NODE_GAP,
    marginx: MARGIN,
    marginy: MARGIN,
  });
  g.setDefaultEdgeLabel(() => ({}));
  for (const n of nodes) g.setNode(n.id, { width: BOX_W, height: BOX_H });
  const ids = new Set(nodes.map((n) => n.id));
  for (const e of edges) if (ids.has(e.source) && ids.has(e.target)) g.setEdge(e.source, e.target);
  layout(g);
  return nodes.map((n) => {
    const p = g.node(n.id) as { x: number; y: number };
    return { ...n, position: { x: p.x - BOX_W / 2, y: p.y - BOX_H / 2 } };
  });
}

/** New positions for every node; long chains snake across rows, other graphs are layered. */
export function autoLayoutPipeline(
  nodes: readonly CanvasNode[],
  edges: readonly CanvasEdge[],
): CanvasNode[] {
  if (nodes.length === 0) return [];
  if (nodes.length >= SNAKE_MIN_NODES && isChain(nodes, edges)) return snakeLayout(nodes, edges);
  return layeredLayout(nodes, edges);
}
