import {
  canFeed,
  connectionRefusal,
  newEdgeTopic,
  outputTopicOf,
  suggestionPartner,
} from './connectionRules';
import { makeEdge } from './edges';
import type { Agent } from '../../agents/model/agentRecord';
import type { DragPayload } from './paletteItems';
import { nodeFromPayload } from './paletteNode';
import { defaultEdgeTopic } from './topics';
import type { CanvasEdge, CanvasGraph, CanvasNode } from './types';

const DEFAULT_W = 220;
const DEFAULT_H = 80;
/** Room kept free around a node placed without a drop point, and the step between tries. */
const MARGIN = 20;
const ROW_STEP = 130;
const MAX_TRIES = 200;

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

function overlaps(spot: { x: number; y: number }, n: CanvasNode): boolean {
  const { w, h } = size(n);
  return (
    spot.x < n.position.x + w + MARGIN &&
    n.position.x < spot.x + DEFAULT_W + MARGIN &&
    spot.y < n.position.y + h + MARGIN &&
    n.position.y < spot.y + DEFAULT_H + MARGIN
  );
}

/**
 * Where a node added without a drop point goes: centred on the given point (the middle of what
 * the canvas shows), or the first row below it where it overlaps no node.
 */
export function freeSpot(
  centre: { x: number; y: number },
  nodes: readonly CanvasNode[],
): { x: number; y: number } {
  const spot = { x: Math.round(centre.x - DEFAULT_W / 2), y: Math.round(centre.y - DEFAULT_H / 2) };
  for (let i = 0; i < MAX_TRIES && nodes.some((n) => overlaps(spot, n)); i++) spot.y += ROW_STEP;
  return spot;
}

/**
 * An existing agent or plugin dropped onto a node that may feed it subscribes to that node's
 * output; elsewhere the automatic rule wires it with an ordinary edge.
 */
function dropAgentNode(
  graph: CanvasGraph,
  node: CanvasNode,
  onto: CanvasNode | undefined,
  agents: readonly Agent[],
): CanvasGraph {
  if (onto && canFeed(onto.type, 'agent')) {
    const topic = outputTopicOf(onto, agents) ?? defaultEdgeTopic(onto.data.label, node.data.label);
    const wired = {
      ...node,
      data: { ...node.data, agentConfig: { ...node.data.agentConfig, inputTopic: topic } },
    };
    return {
      nodes: [...graph.nodes, wired],
      edges: [...graph.edges, makeEdge(onto.id, node.id, topic)],
    };
  }
  return addDroppedNode(graph, node, undefined, agents, { automatic: 'drawn' });
}

/**
 * One palette entry put on the canvas at a point: the drawing after it, or null when the node is
 * already there (an existing agent appears once), with the id of the node it concerns.
 */
export function dropPayload(
  graph: CanvasGraph,
  payload: DragPayload,
  point: { x: number; y: number },
  agents: readonly Agent[],
  now: number = Date.now(),
): { graph: CanvasGraph | null; nodeId: string } {
  const node = nodeFromPayload(payload, point, now);
  if (graph.nodes.some((n) => n.id === node.id)) return { graph: null, nodeId: node.id };
  const onto = nodeAtPoint(graph.nodes, point);
  const next =
    payload.type === 'plugin' || payload.existingAgentId
      ? dropAgentNode(graph, node, onto, agents)
      : addDroppedNode(graph, node, onto, agents, { now });
  return { graph: next, nodeId: node.id };
}

/** A palette agent item (not an existing agent, not a plugin): it is created through the wizard. */
export function isNewAgentItem(payload: DragPayload): boolean {
  return payload.type === 'agent' && !payload.existingAgentId;
}

/**
 * The node of an agent the deploy wizard just created, at the drop point (or the default place
 * for agents), with its topics in the node configuration, wired like a palette drop: from the
 * node it was dropped onto, else the automatic partner. Null when the agent is already drawn.
 */
export function dropCreatedAgent(
  graph: CanvasGraph,
  agent: Agent,
  point: { x: number; y: number } | null,
  ontoId: string | null,
  agents: readonly Agent[],
  now: number = Date.now(),
): CanvasGraph | null {
  if (graph.nodes.some((n) => n.id === agent.id)) return null;
  const agentConfig: Record<string, unknown> = {};
  if (agent.inputTopic) agentConfig.inputTopic = agent.inputTopic;
  if (agent.outputTopic) agentConfig.outputTopic = agent.outputTopic;
  const engine = agent.engineType === 'stream' ? 'streaming' : agent.engineType;
  const node: CanvasNode = {
    id: agent.id,
    type: 'agent',
    position: point ?? defaultPosition('agent', graph.nodes),
    data: {
      label: agent.name,
      subLabel: engine || 'Agent',
      engine,
      status: agent.status || 'stopped',
      description: agent.description,
      ...(Object.keys(agentConfig).length > 0 ? { agentConfig } : {}),
    },
  };
  const onto = ontoId === null ? undefined : graph.nodes.find((n) => n.id === ontoId);
  return addDroppedNode(graph, node, onto, agents, { now });
}
