import { loadedEdge } from './edges';
import { edgeTopic } from './edges';
import { message, verbatim, type Message } from '../../../lib/message';
import { maskSecrets } from './secretMask';
import { isRecord, nodeKind, type CanvasEdge, type CanvasNode, type Config } from './types';

export interface PipelineExportNode {
  id: string;
  type: 'source' | 'agent' | 'sink';
  label: string;
  engine?: string | null;
  subType?: string;
  description?: string;
  position: { x: number; y: number };
  config?: Config;
}

export interface PipelineExportEdge {
  id: string;
  source: string;
  target: string;
  topic: string;
}

export interface PipelineExportFile {
  schemaVersion: 1;
  exportedAt: string;
  name: string;
  description: string;
  nodes: PipelineExportNode[];
  edges: PipelineExportEdge[];
}

function exportNode(node: CanvasNode): PipelineExportNode {
  const d = node.data;
  const merged = { ...(d.connectorConfig ?? {}), ...(d.agentConfig ?? {}) };
  const out: PipelineExportNode = {
    id: node.id,
    type: nodeKind(node.type),
    label: typeof d.label === 'string' && d.label !== '' ? d.label : node.id,
    engine: d.engine ?? null,
    subType: d.subLabel ?? '',
    description: d.description ?? '',
    position: { x: Math.round(node.position.x), y: Math.round(node.position.y) },
  };
  const config = maskSecrets(merged);
  if (Object.keys(config).length > 0) out.config = config;
  return out;
}

export function buildExportFile(
  name: string,
  description: string,
  nodes: readonly CanvasNode[],
  edges: readonly CanvasEdge[],
  now: Date = new Date(),
): PipelineExportFile {
  return {
    schemaVersion: 1,
    exportedAt: now.toISOString(),
    name,
    description,
    nodes: nodes.map(exportNode),
    edges: edges.map((e) => ({
      id: e.id,
      source: e.source,
      target: e.target,
      topic: edgeTopic(e),
    })),
  };
}

export function exportText(file: PipelineExportFile): string {
  return JSON.stringify(file, null, 2);
}

type Check = Message | null;

function checkNode(node: unknown, i: number): Check {
  if (!isRecord(node))
    return message('canvas.file.nodeObject', 'nodes[{{i}}] must be an object', { i });
  if (typeof node.id !== 'string')
    return message('canvas.file.nodeId', 'nodes[{{i}}].id must be a string', { i });
  if (node.type !== 'source' && node.type !== 'agent' && node.type !== 'sink')
    return message(
      'canvas.file.nodeType',
      'nodes[{{i}}].type must be one of source / agent / sink',
      {
        i,
      },
    );
  if (typeof node.label !== 'string')
    return message('canvas.file.nodeLabel', 'nodes[{{i}}].label must be a string', { i });
  const p = node.position;
  if (!isRecord(p) || typeof p.x !== 'number' || typeof p.y !== 'number')
    return message(
      'canvas.file.nodePosition',
      'nodes[{{i}}].position must be { x:number, y:number }',
      {
        i,
      },
    );
  return null;
}

function checkEdge(edge: unknown, i: number, ids: Set<string>): Check {
  if (!isRecord(edge))
    return message('canvas.file.edgeObject', 'edges[{{i}}] must be an object', { i });
  if (typeof edge.source !== 'string')
    return message('canvas.file.edgeSource', 'edges[{{i}}].source must be a string', { i });
  if (typeof edge.target !== 'string')
    return message('canvas.file.edgeTarget', 'edges[{{i}}].target must be a string', { i });
  if (!ids.has(edge.source))
    return message(
      'canvas.file.edgeSourceMissing',
      'edges[{{i}}].source "{{id}}" has no matching node',
      {
        i,
        id: edge.source,
      },
    );
  if (!ids.has(edge.target))
    return message(
      'canvas.file.edgeTargetMissing',
      'edges[{{i}}].target "{{id}}" has no matching node',
      {
        i,
        id: edge.target,
      },
    );
  return null;
}

function checkRoot(root: unknown): Check {
  if (!isRecord(root)) return message('canvas.file.root', 'Root must be an object');
  if (root.schemaVersion !== 1)
    return message('canvas.file.schemaVersion', 'Unsupported schemaVersion: {{value}}', {
      value: JSON.stringify(root.schemaVersion) ?? 'undefined',
    });
  if (typeof root.name !== 'string' || root.name.trim() === '')
    return message('canvas.file.name', 'Missing or empty `name`');
  if (!Array.isArray(root.nodes))
    return message('canvas.file.nodesArray', '`nodes` must be an array');
  if (!Array.isArray(root.edges))
    return message('canvas.file.edgesArray', '`edges` must be an array');
  return null;
}

export type ParsedFile = { ok: true; file: PipelineExportFile } | { ok: false; error: Message };

/** Parses and checks an exported pipeline file; the first violation is the error. */
export function parsePipelineFile(text: string): ParsedFile {
  let root: unknown;
  try {
    root = JSON.parse(text);
  } catch (e) {
    const detail = e instanceof Error && e.message !== '' ? e.message : '';
    return {
      ok: false,
      error: detail ? verbatim(detail) : message('canvas.file.invalidJson', 'Invalid JSON'),
    };
  }
  const rootError = checkRoot(root);
  if (rootError) return { ok: false, error: rootError };
  const file = root as unknown as PipelineExportFile & { nodes: unknown[]; edges: unknown[] };
  for (const [i, node] of file.nodes.entries()) {
    const error = checkNode(node, i);
    if (error) return { ok: false, error };
  }
  const ids = new Set(file.nodes.map((n) => n.id));
  for (const [i, edge] of file.edges.entries()) {
    const error = checkEdge(edge, i, ids);
    if (error) return { ok: false, error };
  }
  return { ok: true, file };
}

/** A checked file as canvas content. */
export function fileToCanvas(file: PipelineExportFile): {
  nodes: CanvasNode[];
  edges: CanvasEdge[];
} {
  const nodes = file.nodes.map((n): CanvasNode => {
    const kind = nodeKind(n.type);
    const config = isRecord(n.config) ? n.config : undefined;
    return {
      id: n.id,
      type: kind,
      position: { x: n.position.x, y: n.position.y },
      data: {
        label: n.label,
        subLabel: n.subType ?? (kind === 'agent' ? (n.engine ?? 'Agent') : undefined),
        engine: n.engine ?? null,
        description: n.description ?? '',
        ...(config
          ? kind === 'agent'
            ? { agentConfig: config }
            : { connectorConfig: config }
          : {}),
      },
    };
  });
  const edges = file.edges.map((e, i) => {
    const edge = loadedEdge(e.source, e.target, typeof e.topic === 'string' ? e.topic : '', i);
    return typeof e.id === 'string' && e.id !== '' ? { ...edge, id: e.id } : edge;
  });
  return { nodes, edges };
}
