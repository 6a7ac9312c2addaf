/** The canvas document: boxes (sources, agents, sinks) joined by topic edges. */

export type NodeKind = 'source' | 'agent' | 'sink';

export type Config = Record<string, unknown>;

export interface CanvasNodeData {
  label: string;
  subLabel?: string;
  engine?: string | null;
  description?: string;
  status?: string;
  connectorConfig?: Config;
  agentConfig?: Config;
  pluginId?: string;
  pluginConfig?: Config;
  pvscStatus?: string | null;
  eventRate?: number;
  errorMessage?: string | null;
  testVerdict?: string;
  [key: string]: unknown;
}

export interface CanvasNode {
  id: string;
  type: string;
  position: { x: number; y: number };
  data: CanvasNodeData;
  selected?: boolean;
  measured?: { width?: number; height?: number };
  width?: number;
  height?: number;
}

export interface CanvasEdgeData {
  topic: string;
  status: string;
  eventRate: number;
  [key: string]: unknown;
}

export interface CanvasEdge {
  id: string;
  source: string;
  target: string;
  type?: string;
  label?: string;
  data?: CanvasEdgeData;
  selected?: boolean;
  animated?: boolean;
  style?: Record<string, unknown>;
}

export interface CanvasGraph {
  nodes: CanvasNode[];
  edges: CanvasEdge[];
}

/** A node as the server stores it in a pipeline document. */
export interface ServerNode {
  id: string;
  type: string;
  subType?: string;
  label: string;
  engine?: string | null;
  config: Config;
  x: number;
  y: number;
}

export interface ServerEdge {
  /** The canvas's own id, kept by the server so that both name the edge alike. */
  id: string;
  source: string;
  target: string;
  topic: string;
}

export interface ServerPipeline {
  name: string;
  description: string;
  nodes: ServerNode[];
  edges: ServerEdge[];
}

export function isRecord(value: unknown): value is Record<string, unknown> {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

export function nodeKind(type: string | undefined): NodeKind {
  return type === 'source' || type === 'sink' ? type : 'agent';
}

/** The configuration a node carries: connectors keep theirs apart from agents. */
export function nodeConfig(node: CanvasNode): Config {
  const kind = nodeKind(node.type);
  const config = kind === 'agent' ? node.data.agentConfig : node.data.connectorConfig;
  return config ?? {};
}
