/** Live metrics of one pipeline: merging polls and stream messages, and the decay to idle. */

export interface EdgeMetric {
  eventRate?: number;
  status?: string;
  lastEventAt?: number;
}
export interface NodeMetric {
  pvscStatus?: string | null;
  eventRate?: number;
  status?: string;
  errorMessage?: string | null;
}
export interface LiveMetrics {
  edges: Record<string, EdgeMetric>;
  nodes: Record<string, NodeMetric>;
}

export const POLL_MS = 5000;
export const DECAY_MS = 30000;

function asMap<T>(value: unknown): Record<string, T> {
  return value !== null && typeof value === 'object' && !Array.isArray(value)
    ? (value as Record<string, T>)
    : {};
}

/**
 * Merges edge and node maps into the state. Edges from the stream are stamped now; polled edges
 * keep the server's `lastEventAt` when it has one.
 */
export function mergeMetrics(
  state: LiveMetrics,
  edges: unknown,
  nodes: unknown,
  now: number,
  fromStream: boolean,
): LiveMetrics {
  const nextEdges = { ...state.edges };
  for (const [id, edge] of Object.entries(asMap<EdgeMetric>(edges))) {
    const at = !fromStream && typeof edge?.lastEventAt === 'number' ? edge.lastEventAt : now;
    nextEdges[id] = { ...nextEdges[id], ...edge, lastEventAt: at };
  }
  const nextNodes = { ...state.nodes };
  for (const [id, node] of Object.entries(asMap<NodeMetric>(nodes)))
    nextNodes[id] = { ...nextNodes[id], ...node };
  return { edges: nextEdges, nodes: nextNodes };
}

/** Flowing edges quiet for more than 30 s become idle; the same object when nothing changes. */
export function decayEdges(state: LiveMetrics, now: number): LiveMetrics {
  let changed = false;
  const edges = { ...state.edges };
  for (const [id, edge] of Object.entries(edges)) {
    if (edge.status === 'flowing' && now - (edge.lastEventAt ?? 0) > DECAY_MS) {
      edges[id] = { ...edge, status: 'idle' };
      changed = true;
    }
  }
  return changed ? { ...state, edges } : state;
}

/** A poll failure that means the pipeline has no metrics endpoint: stop asking. */
export function isNotFoundMessage(message: string): boolean {
  return /\b404\b|\bnot found\b/i.test(message);
}

/** Sum of the edges' event rates, rounded. */
export function liveRate(state: LiveMetrics): number {
  return Math.round(
    Object.values(state.edges).reduce((sum, e) => sum + (Number(e.eventRate) || 0), 0),
  );
}

export interface MetricUpdate {
  edgeMetrics?: unknown;
  nodeMetrics?: unknown;
}

/**
 * The metrics a live message carries for one pipeline, or null. Every pipeline's metrics travel
 * on the same channel, so a message counts only when it names this pipeline.
 */
export function metricsForPipeline(
  message: Record<string, unknown>,
  pipelineId: string,
): MetricUpdate | null {
  if (message.type !== 'events' && message.type !== 'stats') return null;
  const payload = asMap<unknown>(message.data);
  if (payload.edgeMetrics === undefined && payload.nodeMetrics === undefined) return null;
  if (String(payload.pipelineId ?? '') !== pipelineId) return null;
  return { edgeMetrics: payload.edgeMetrics, nodeMetrics: payload.nodeMetrics };
}
