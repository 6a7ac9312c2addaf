import { edgeTopic } from './edges';
import { defaultEdgeTopic, explicitTopic } from './topics';
import {
  nodeConfig,
  type CanvasEdge,
  type CanvasNode,
  type Config,
  type ServerEdge,
  type ServerNode,
  type ServerPipeline,
} from './types';

function topicFromEdge(
  edges: readonly CanvasEdge[],
  id: string,
  side: 'out' | 'in',
): string | null {
  const edge = edges.find((e) => (side === 'out' ? e.source : e.target) === id);
  return edge ? explicitTopic(edgeTopic(edge)) : null;
}

function serverConfig(node: CanvasNode, edges: readonly CanvasEdge[]): Config {
  const config: Config = { ...nodeConfig(node) };
  if (config.engine === undefined && node.data.engine) config.engine = node.data.engine;
  const output = explicitTopic(config.outputTopic) ?? topicFromEdge(edges, node.id, 'out');
  if (output) config.outputTopic = output;
  else delete config.outputTopic;
  const input = explicitTopic(config.inputTopic) ?? topicFromEdge(edges, node.id, 'in');
  if (input) config.inputTopic = input;
  else delete config.inputTopic;
  return config;
}

export function toServerNode(node: CanvasNode, edges: readonly CanvasEdge[]): ServerNode {
  return {
    id: node.id,
    type: node.type,
    subType: node.data.subLabel ?? '',
    label: node.data.label,
    engine: node.data.engine ?? null,
    config: serverConfig(node, edges),
    x: Math.round(node.position.x),
    y: Math.round(node.position.y),
  };
}

export function toServerEdges(edges: readonly CanvasEdge[]): ServerEdge[] {
  return edges.map((e) => ({
    id: e.id,
    source: e.source,
    target: e.target,
    topic: explicitTopic(edgeTopic(e)) ?? defaultEdgeTopic(e.source, e.target),
  }));
}

/** "Pipeline" and the UTC time cut to minutes, for an unnamed drawing. */
export function fallbackPipelineName(now: Date): string {
  return `Pipeline ${now.toISOString().slice(0, 16)}`;
}

export function toServerPipeline(
  name: string,
  description: string,
  nodes: readonly CanvasNode[],
  edges: readonly CanvasEdge[],
  now: Date = new Date(),
): ServerPipeline {
  return {
    name: name.trim() !== '' ? name : fallbackPipelineName(now),
    description: description.trim() !== '' ? description : `Pipeline with ${nodes.length} nodes`,
    nodes: nodes.map((n) => toServerNode(n, edges)),
    edges: toServerEdges(edges),
  };
}
