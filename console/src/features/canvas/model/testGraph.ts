import type { CanvasEdge, CanvasNode } from './types';

/** Small canvas fixtures for the tests of this folder. */
export function node(
  id: string,
  type: string,
  label = id,
  extra: Partial<CanvasNode['data']> = {},
  position = { x: 0, y: 0 },
): CanvasNode {
  return { id, type, position, data: { label, ...extra } };
}

export function edge(source: string, target: string, topic = `${source}.${target}`): CanvasEdge {
  return {
    id: `edge-${source}-${target}`,
    source,
    target,
    type: 'flow',
    data: { topic, status: 'idle', eventRate: 0 },
  };
}

export function chain(count: number): { nodes: CanvasNode[]; edges: CanvasEdge[] } {
  const nodes = Array.from({ length: count }, (_, i) =>
    node(`n${i}`, i === 0 ? 'source' : i === count - 1 ? 'sink' : 'agent'),
  );
  const edges = nodes.slice(1).map((n, i) => edge(nodes[i]!.id, n.id));
  return { nodes, edges };
}
