import {
  connectionRefusal,
  newEdgeTopic,
  outputTopicOf,
  suggestionPartner,
} from './connectionRules';
import { makeEdge } from './edges';
import type { Agent } from '../../agents/model/agentRecord';
import { defaultEdgeTopic } from './topics';
import type { CanvasEdge, CanvasGraph, CanvasNode } from './types';

const DEFAULT_W = 220;
const DEFAULT_H = 80;

function size(n: CanvasNode): { w: number; h: number } {
  const w = n.measured?.width ?? n.width;
  const h = n.measured?.height ?? n.height;
  return w && h ? { w, h } : { w: DEFAULT_W, h: DEFAULT_H };
}

/** The smallest node box that contains the point. */
export function nodeAtPoint(
  nodes: readonly CanvasNode[],
  point: { x: number; y: number },
): CanvasNode | undefined {
  let best: CanvasNode | undefined;
  let bestArea = Infinity;
  for (const n of nodes) {
    const { w, h } = size(n);
    const inside =
      point.x >= n.position.x &&
      point.x <= n.position.x + w &&
      point.y >= n.position.y &&
      point.y <= n.position.y + h;
    if (inside && w * h < bestArea) {
      best = n;
      bestArea = w * h;
    }
  }
  return best;
}

/** Where a node goes when it has no drop point. */
export function defaultPosition(
  type: 'source' | 'agent' | 'sink',
  nodes: readonly CanvasNode[],
): { x: number; y: number } {
  const x = type === 'source' ? 50 : type === 'agent' ? 350 : 650;
  return { x, y: 50 + 120 * nodes.filter((n) => n.type === type).length };
}

/**
 * Adds a node and its wiring: dropped onto a node that may feed it, an edge from that node with
 * its output topic; otherwise the automatic rule's partner feeds it (a dashed suggestion for
 * palette connectors, an ordinary edge for agents and plugins). Dropped onto a node that may not
 * feed it, no edge is made.
 */
export function addDroppedNode(
  graph: CanvasGraph,
  node: CanvasNode,
  onto: CanvasNode | undefined,
  agents: readonly Agent[],
  options: { now?: number; automatic?: 'suggestion' | 'drawn' } = {},
): CanvasGraph {
  const now = options.now ?? Date.now();
  const nodes = [...graph.nodes, node];
  let edges: CanvasEdge[] = graph.edges;
  if (onto) {
    if (connectionRefusal(onto, node, graph.edges) === null)
      edges = [
        ...edges,
        makeEdge(onto.id, node.id, newEdgeTopic(onto, node, agents), 'drawn', now),
      ];
    return { nodes, edges };
  }
  const partner = suggestionPartner(node, nodes, edges);
  if (partner) {
    const topic =
      outputTopicOf(partner, agents) ?? defaultEdgeTopic(partner.data.label, node.data.label);
    edges = [
      ...edges,
      makeEdge(partner.id, node.id, topic, options.automatic ?? 'suggestion', now),
    ];
  }
  return { nodes, edges };
}
