import { autoLayoutPipeline } from './autoLayoutPipeline';
import { loadedEdge } from './edges';
import { inferConnectorKind } from './inferConnectorKind';
import { isRecord, nodeKind, type CanvasEdge, type CanvasGraph, type CanvasNode } from './types';

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

/** A node of a stored pipeline as a canvas node. */
export function fromServerNode(raw: Record<string, unknown>): CanvasNode {
  const kind = nodeKind(text(raw.type));
  const id = text(raw.id);
  const label = text(raw.label) || text(raw.name) || id;
  const config =
    isRecord(raw.config) && Object.keys(raw.config).length > 0 ? raw.config : undefined;
  const engine = typeof raw.engine === 'string' && raw.engine !== '' ? raw.engine : null;
  const subType = text(raw.subType);
  const subLabel =
    subType !== ''
      ? subType
      : kind === 'agent'
        ? (engine ?? 'Agent')
        : inferConnectorKind(kind, label, config);
  const data: CanvasNode['data'] = { label, subLabel, engine, description: text(raw.description) };
  if (config) data[kind === 'agent' ? 'agentConfig' : 'connectorConfig'] = config;
  if (typeof raw.status === 'string') data.status = raw.status;
  return {
    id,
    type: kind,
    position: { x: Number(raw.x) || 0, y: Number(raw.y) || 0 },
    data,
  };
}

/**
 * Stored edges as canvas edges: an edge keeps the id it was deployed with; one stored without
 * (sent by another client) is named by its place among the stored edges, as the server names it
 * in its metrics.
 */
export function fromServerEdges(raw: readonly unknown[]): CanvasEdge[] {
  return raw.filter(isRecord).map((e, i) => {
    const edge = loadedEdge(text(e.source), text(e.target), text(e.topic), i);
    const id = text(e.id);
    return id !== '' ? { ...edge, id } : edge;
  });
}

/**
 * A stored pipeline's nodes and edges, converted and laid out. An edge whose end is no node cannot
 * be drawn, so nobody could remove it and every deploy would send it back and fail again: it is
 * left out (after the ids are given, so the others keep theirs), and the deploy preview lists it
 * as removed.
 */
export function fromServerGraph(nodes: readonly unknown[], edges: readonly unknown[]): CanvasGraph {
  const canvasNodes = nodes.filter(isRecord).map(fromServerNode);
  const ids = new Set(canvasNodes.map((n) => n.id));
  const canvasEdges = fromServerEdges(edges).filter((e) => ids.has(e.source) && ids.has(e.target));
  return { nodes: autoLayoutPipeline(canvasNodes, canvasEdges), edges: canvasEdges };
}

/** From the whole graph: the nodes that are the pipeline's agents and the edges among them. */
export function agentSubgraph(
  graph: { nodes?: unknown; edges?: unknown },
  agentIds: readonly string[],
): { nodes: unknown[]; edges: unknown[] } {
  const ids = new Set(agentIds);
  const nodes = (Array.isArray(graph.nodes) ? graph.nodes : []).filter(
    (n) => isRecord(n) && ids.has(text(n.id)),
  );
  const edges = (Array.isArray(graph.edges) ? graph.edges : []).filter(
    (e) => isRecord(e) && ids.has(text(e.source)) && ids.has(text(e.target)),
  );
  return { nodes, edges };
}
