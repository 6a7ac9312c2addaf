/** Differences between two saved pipeline graphs, ignoring layout-only changes. */

export interface GraphNode {
  id?: unknown;
  [key: string]: unknown;
}
export interface GraphEdge {
  id?: unknown;
  source?: unknown;
  target?: unknown;
  [key: string]: unknown;
}
export interface PipelineGraph {
  nodes?: readonly GraphNode[] | null;
  edges?: readonly GraphEdge[] | null;
}

export interface ChangedNode {
  id: string;
  label: string;
  before: GraphNode;
  after: GraphNode;
}

export interface PipelineGraphDiff {
  nodesAdded: GraphNode[];
  nodesRemoved: GraphNode[];
  nodesChanged: ChangedNode[];
  edgesAdded: GraphEdge[];
  edgesRemoved: GraphEdge[];
  unchangedNodeCount: number;
  hasChanges: boolean;
}

// Moving, resizing or selecting a node on the canvas is not a functional change.
const LAYOUT_KEYS = new Set([
  'position',
  'positionAbsolute',
  'x',
  'y',
  'width',
  'height',
  'selected',
  'dragging',
  'resizing',
  'zIndex',
  'style',
]);

function canonical(value: unknown): string {
  if (Array.isArray(value)) return `[${value.map(canonical).join(',')}]`;
  if (value !== null && typeof value === 'object') {
    const entries = Object.entries(value as Record<string, unknown>)
      .filter(([, v]) => v !== undefined)
      .sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));
    return `{${entries.map(([k, v]) => `${JSON.stringify(k)}:${canonical(v)}`).join(',')}}`;
  }
  return JSON.stringify(value) ?? 'null';
}

function canonicalNode(node: GraphNode): string {
  const kept = Object.fromEntries(Object.entries(node).filter(([key]) => !LAYOUT_KEYS.has(key)));
  return canonical(kept);
}

function indexNodes(nodes: readonly GraphNode[] | null | undefined): Map<string, GraphNode> {
  const index = new Map<string, GraphNode>();
  for (const node of nodes ?? []) {
    if (node && typeof node.id === 'string') index.set(node.id, node);
  }
  return index;
}

function firstText(...values: unknown[]): string | undefined {
  return values.find((v): v is string => typeof v === 'string' && v.trim() !== '');
}

/** The name a changed node is listed under. */
export function nodeLabel(node: GraphNode, id: string): string {
  const data = (node.data ?? {}) as Record<string, unknown>;
  return firstText(data.label, data.name, data.title, node.label, node.name, node.type) ?? id;
}

function edgeId(edge: GraphEdge): string | null {
  return typeof edge.id === 'string' && edge.id !== '' ? edge.id : null;
}

function edgeEnds(edge: GraphEdge): string {
  const end = (v: unknown) => (typeof v === 'string' ? v : '?');
  return `${end(edge.source)}->${end(edge.target)}`;
}

function edgeKey(edge: GraphEdge): string {
  const id = edgeId(edge);
  return id !== null ? `id:${id}` : `st:${edgeEnds(edge)}`;
}

function indexEdges(edges: readonly GraphEdge[] | null | undefined): Map<string, GraphEdge> {
  const index = new Map<string, GraphEdge>();
  for (const edge of edges ?? []) if (edge) index.set(edgeKey(edge), edge);
  return index;
}

/** Two edges are one by their ids when both have one, else by their ends. */
function sameEdge(a: GraphEdge, b: GraphEdge): boolean {
  const [ia, ib] = [edgeId(a), edgeId(b)];
  return ia !== null && ib !== null ? ia === ib : edgeEnds(a) === edgeEnds(b);
}

function missingFrom(edges: Map<string, GraphEdge>, others: Map<string, GraphEdge>): GraphEdge[] {
  const rest = [...others.values()];
  return [...edges.values()].filter((edge) => !rest.some((other) => sameEdge(edge, other)));
}

/** "source → target" for a connection line. */
export function formatEdge(edge: GraphEdge): string {
  return `${String(edge.source ?? '?')} → ${String(edge.target ?? '?')}`;
}

export function diffPipelineGraphs(
  before: PipelineGraph | null | undefined,
  after: PipelineGraph | null | undefined,
): PipelineGraphDiff {
  const old = indexNodes(before?.nodes);
  const next = indexNodes(after?.nodes);
  const diff: PipelineGraphDiff = {
    nodesAdded: [],
    nodesRemoved: [],
    nodesChanged: [],
    edgesAdded: [],
    edgesRemoved: [],
    unchangedNodeCount: 0,
    hasChanges: false,
  };
  for (const [id, node] of next) {
    const previous = old.get(id);
    if (!previous) diff.nodesAdded.push(node);
    else if (canonicalNode(previous) !== canonicalNode(node))
      diff.nodesChanged.push({ id, label: nodeLabel(node, id), before: previous, after: node });
    else diff.unchangedNodeCount += 1;
  }
  for (const [id, node] of old) if (!next.has(id)) diff.nodesRemoved.push(node);
  const oldEdges = indexEdges(before?.edges);
  const nextEdges = indexEdges(after?.edges);
  diff.edgesAdded = missingFrom(nextEdges, oldEdges);
  diff.edgesRemoved = missingFrom(oldEdges, nextEdges);
  diff.hasChanges = [
    diff.nodesAdded,
    diff.nodesRemoved,
    diff.nodesChanged,
    diff.edgesAdded,
    diff.edgesRemoved,
  ].some((list) => list.length > 0);
  return diff;
}
