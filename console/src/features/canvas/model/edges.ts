import { topicDisplayName } from './topics';
import type { CanvasEdge } from './types';

export type EdgeIdForm = 'drawn' | 'suggestion';

/** A new flow edge; drawn edges are stamped with the time, suggestions are dashed. */
export function makeEdge(
  source: string,
  target: string,
  topic: string,
  form: EdgeIdForm = 'drawn',
  now: number = Date.now(),
): CanvasEdge {
  const edge: CanvasEdge = {
    id: form === 'drawn' ? `edge-${source}-${target}-${now}` : `suggestion-${source}-${target}`,
    source,
    target,
    type: 'flow',
    label: topicDisplayName(topic),
    data: { topic, status: 'idle', eventRate: 0 },
  };
  if (form === 'suggestion') {
    edge.animated = true;
    edge.style = { strokeDasharray: '5 5' };
  }
  return edge;
}

export function loadedEdge(
  source: string,
  target: string,
  topic: string,
  index: number,
): CanvasEdge {
  return {
    id: `edge-${source}-${target}-${index}`,
    source,
    target,
    type: 'flow',
    label: topicDisplayName(topic),
    data: { topic, status: 'idle', eventRate: 0 },
  };
}

export function edgeTopic(edge: CanvasEdge): string {
  return typeof edge.data?.topic === 'string' ? edge.data.topic : '';
}

/** Every edge leaving (or entering) a node takes the given topic. */
export function retopicEdges(
  edges: readonly CanvasEdge[],
  nodeId: string,
  side: 'out' | 'in',
  topic: string,
): CanvasEdge[] {
  return edges.map((e) =>
    (side === 'out' ? e.source : e.target) === nodeId
      ? {
          ...e,
          label: topicDisplayName(topic),
          data: { status: 'idle', eventRate: 0, ...e.data, topic },
        }
      : e,
  );
}
