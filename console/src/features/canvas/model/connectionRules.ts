import type { Agent } from '../../agents/model/agentRecord';
import { message, type Message } from '../../../lib/message';
import { defaultEdgeTopic, explicitTopic } from './topics';
import { nodeConfig, nodeKind, type CanvasEdge, type CanvasNode, type NodeKind } from './types';

const FEEDS: Record<NodeKind, NodeKind[]> = {
  source: ['agent'],
  agent: ['agent', 'sink'],
  sink: [],
};

export function canFeed(from: string | undefined, to: string | undefined): boolean {
  return FEEDS[nodeKind(from)].includes(nodeKind(to));
}

export const REFUSALS = {
  missing: message('canvas.connect.missing', 'Missing source or target node'),
  self: message('canvas.connect.self', 'Cannot connect a node to itself'),
  fromSink: message('canvas.connect.fromSink', 'Outputs cannot send data'),
  toSource: message('canvas.connect.toSource', 'Sources cannot receive data'),
  sourceToSink: message('canvas.connect.sourceToSink', 'Connect source to an agent first'),
  duplicate: message('canvas.connect.duplicate', 'Connection already exists'),
} satisfies Record<string, Message>;

/** Why a connection is refused, or null when it may be made. */
export function connectionRefusal(
  source: CanvasNode | undefined,
  target: CanvasNode | undefined,
  edges: readonly CanvasEdge[],
): Message | null {
  if (!source || !target) return REFUSALS.missing;
  if (source.id === target.id) return REFUSALS.self;
  const from = nodeKind(source.type);
  const to = nodeKind(target.type);
  if (from === 'sink') return REFUSALS.fromSink;
  if (to === 'source') return REFUSALS.toSource;
  if (from === 'source' && to === 'sink') return REFUSALS.sourceToSink;
  if (edges.some((e) => e.source === source.id && e.target === target.id))
    return REFUSALS.duplicate;
  return null;
}

/** The server agent a node stands for: by id first, else by name. */
export function matchingAgent(node: CanvasNode, agents: readonly Agent[]): Agent | undefined {
  return agents.find((a) => a.id === node.id) ?? agents.find((a) => a.name === node.data.label);
}

/** The node's output topic: its own configuration, else its server agent's. */
export function outputTopicOf(node: CanvasNode, agents: readonly Agent[]): string | null {
  const own = explicitTopic(nodeConfig(node).outputTopic);
  if (own) return own;
  const agent = matchingAgent(node, agents);
  return agent ? explicitTopic(agent.outputTopic) : null;
}

export function newEdgeTopic(
  source: CanvasNode,
  target: CanvasNode,
  agents: readonly Agent[],
): string {
  return outputTopicOf(source, agents) ?? defaultEdgeTopic(source.data.label, target.data.label);
}

/**
 * The partner of an automatic suggestion for a freshly added node: an agent takes the first
 * source without an outgoing edge, else the first other agent not yet feeding an agent; a sink
 * takes the first agent not yet feeding a sink; a source gets none.
 */
export function suggestionPartner(
  added: CanvasNode,
  nodes: readonly CanvasNode[],
  edges: readonly CanvasEdge[],
): CanvasNode | undefined {
  const kindOf = new Map(nodes.map((n) => [n.id, nodeKind(n.type)]));
  const feeds = (id: string, kind: NodeKind) =>
    edges.some((e) => e.source === id && kindOf.get(e.target) === kind);
  const others = nodes.filter((n) => n.id !== added.id);
  const kind = nodeKind(added.type);
  if (kind === 'agent') {
    const source = others.find(
      (n) => nodeKind(n.type) === 'source' && !edges.some((e) => e.source === n.id),
    );
    return source ?? others.find((n) => nodeKind(n.type) === 'agent' && !feeds(n.id, 'agent'));
  }
  if (kind === 'sink')
    return others.find((n) => nodeKind(n.type) === 'agent' && !feeds(n.id, 'sink'));
  return undefined;
}
