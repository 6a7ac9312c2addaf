import { autoLayoutPipeline } from './autoLayoutPipeline';
import { inferConnectorKind } from './inferConnectorKind';
import { loadedEdge } from './edges';
import { slug, explicitTopic } from './topics';
import {
  isRecord,
  nodeConfig,
  nodeKind,
  type CanvasEdge,
  type CanvasGraph,
  type CanvasNode,
  type Config,
} from './types';

export interface Template {
  id: string;
  name: string;
  description?: string;
  category?: string;
  nodes?: unknown[];
  testCases?: unknown[];
}

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

// The engine leads the configuration, as the node dialogs read it.
function engineFirst(config: Config): Config {
  if (!('engine' in config)) return { ...config };
  const { engine, ...rest } = config;
  return { engine, ...rest };
}

function templateNode(templateId: string, raw: Record<string, unknown>, i: number): CanvasNode {
  const kind = nodeKind(text(raw.type));
  const label = text(raw.label) || text(raw.name) || `${kind} ${i + 1}`;
  const config = engineFirst(isRecord(raw.config) ? raw.config : {});
  const engine = typeof config.engine === 'string' ? config.engine : null;
  const subLabel =
    text(raw.subType) ||
    (kind === 'agent' ? (engine ?? 'Agent') : inferConnectorKind(kind, label, config));
  return {
    id: `template-${templateId}-${i}-${slug(label)}`,
    type: kind,
    position: { x: 0, y: 0 },
    data: {
      label,
      subLabel,
      engine,
      description: text(raw.description),
      [kind === 'agent' ? 'agentConfig' : 'connectorConfig']: config,
    },
  };
}

/** Edges wherever one node's output topic is another's input topic; sources join by input topic. */
function templateEdges(nodes: readonly CanvasNode[]): CanvasEdge[] {
  const edges: CanvasEdge[] = [];
  const seen = new Set<string>();
  const add = (from: CanvasNode, to: CanvasNode, topic: string, prefix: string) => {
    const key = `${from.id}>${to.id}`;
    if (seen.has(key) || from.id === to.id) return;
    seen.add(key);
    const edge = loadedEdge(from.id, to.id, topic, edges.length);
    edges.push({ ...edge, id: `${prefix}-${from.id}-${to.id}-${edges.length}` });
  };
  for (const from of nodes) {
    const out = explicitTopic(nodeConfig(from).outputTopic);
    const fromIn = explicitTopic(nodeConfig(from).inputTopic);
    for (const to of nodes) {
      const input = explicitTopic(nodeConfig(to).inputTopic);
      if (out && input === out) add(from, to, out, 'edge');
      else if (from.type === 'source' && to.type !== 'source' && fromIn && input === fromIn)
        add(from, to, fromIn, 'edge-src');
    }
  }
  return edges;
}

export function templateToCanvas(template: Template): CanvasGraph {
  const raw = (template.nodes ?? []).filter(isRecord);
  const nodes = raw.map((n, i) => templateNode(template.id, n, i));
  const edges = templateEdges(nodes);
  return { nodes: autoLayoutPipeline(nodes, edges), edges };
}

/** "X (copy)" for a template, never "X (copy) (copy)". */
export function copyName(name: string): string {
  return `${name.replace(/ \(copy(?: \d+)?\)$/, '')} (copy)`;
}

const SECRET_KEYS = new Set([
  'password',
  'apiKey',
  'apiSecret',
  'accessKey',
  'accessKeyId',
  'secretAccessKey',
  'token',
  'botToken',
  'accessToken',
  'authToken',
  'personalAccessToken',
  'integrationToken',
  'serviceAccountJson',
  'oauthClientSecret',
  'clientSecret',
  'secret',
]);

/** The canvas as template nodes, with credentials left out. */
export function canvasToTemplateNodes(
  nodes: readonly CanvasNode[],
): { type: string; label: string; config: Config }[] {
  return nodes.map((n) => ({
    type: nodeKind(n.type),
    label: n.data.label,
    config: Object.fromEntries(
      Object.entries(nodeConfig(n)).filter(([key]) => !SECRET_KEYS.has(key)),
    ),
  }));
}
