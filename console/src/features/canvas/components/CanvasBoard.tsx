import {
  Background,
  Controls,
  MarkerType,
  MiniMap,
  ReactFlow,
  type Connection,
  type Edge,
  type Node,
  type NodeMouseHandler,
} from '@xyflow/react';
import '@xyflow/react/dist/style.css';
import { useCallback, useMemo, useState, type DragEvent, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { TFunction } from 'i18next';
import { canFeed } from '../model/connectionRules';
import { nodeKind, type CanvasNode } from '../model/types';
import type { Agent } from '../../agents/model/agentRecord';
import { nodeTypes } from './CanvasNodes';
import { edgeTypes } from './FlowEdge';
import { DeployAgentWizard } from './DeployAgentWizard';
import { useCanvasDrop } from './useCanvasDrop';
import { useCanvasStore } from './useCanvasStore';
import { useFitView } from './useFitView';
import { useNodeKeys } from './useNodeKeys';

const MINIMAP: Record<string, string> = { source: '#3B82F6', sink: '#10B981' };
const DEFAULT_EDGE = {
  type: 'flow',
  style: { stroke: '#6366F1', strokeWidth: 2 },
  markerEnd: { type: MarkerType.ArrowClosed },
};

/** What a screen reader calls a node: its label and its kind. */
function nodeName(t: TFunction, n: CanvasNode): string {
  const kind = nodeKind(n.type);
  const kindName =
    kind === 'source'
      ? t('canvas.node.kindSource', 'source')
      : kind === 'sink'
        ? t('canvas.node.kindSink', 'output')
        : t('canvas.node.kindAgent', 'agent');
  return t('canvas.node.name', '{{label}}, {{kind}}', { label: n.data.label, kind: kindName });
}

// A node keeps its named copy while it is unchanged, so the canvas sees the same object.
type NamedNode = CanvasNode & { ariaLabel: string };
const namedCopies = new WeakMap<CanvasNode, NamedNode>();

function withName(t: TFunction, n: CanvasNode): NamedNode {
  const name = nodeName(t, n);
  const known = namedCopies.get(n);
  if (known?.ariaLabel === name) return known;
  const named = { ...n, ariaLabel: name };
  namedCopies.set(n, named);
  return named;
}

/**
 * Names every node for screen readers; while connecting, marks the connect-from node and its
 * valid targets and dims the rest.
 */
function decorate(nodes: CanvasNode[], from: string | null, t: TFunction): CanvasNode[] {
  const named = nodes.map((n) => withName(t, n));
  if (from === null) return named;
  const origin = nodes.find((n) => n.id === from);
  return named.map((n) => {
    const isFrom = n.id === from;
    const valid = !isFrom && origin !== undefined && canFeed(origin.type, n.type);
    return {
      ...n,
      data: { ...n.data, connectingFrom: isFrom, isValidTarget: valid, dimmed: !isFrom && !valid },
    };
  });
}

interface Props {
  agents: readonly Agent[];
  onConnect: (source: string, target: string) => void;
  emptyState: ReactElement | null;
}

export function CanvasBoard({ agents, onConnect, emptyState }: Props): ReactElement {
  const { t } = useTranslation();
  const nodes = useCanvasStore((s) => s.nodes);
  const edges = useCanvasStore((s) => s.edges);
  const connectingFrom = useCanvasStore((s) => s.connectingFrom);
  const onNodesChange = useCanvasStore((s) => s.onNodesChange);
  const onEdgesChange = useCanvasStore((s) => s.onEdgesChange);
  const { onDragOver, onDrop } = useCanvasDrop(agents);
  const [dragging, setDragging] = useState(false);
  const shown = useMemo(() => decorate(nodes, connectingFrom, t), [nodes, connectingFrom, t]);
  const containerRef = useFitView(nodes.length);
  const nodeKeys = useNodeKeys(onConnect);
  const ariaLabels = useMemo(
    () => ({
      'node.a11yDescription.default': t(
        'canvas.node.keysHelp',
        'Press Enter or I to inspect a node, C to connect it to another, arrow keys to move it and Delete to remove it.',
      ),
    }),
    [t],
  );

  const onNodeClick: NodeMouseHandler = useCallback(
    (_event, clicked) => {
      const store = useCanvasStore.getState();
      store.setInspector(clicked.id);
      const from = store.connectingFrom;
      if (from === null) {
        if (clicked.type !== 'sink') store.setConnectingFrom(clicked.id);
        return;
      }
      store.setConnectingFrom(null);
      if (from !== clicked.id) onConnect(from, clicked.id);
    },
    [onConnect],
  );
  const onPaneClick = useCallback(() => useCanvasStore.getState().setConnectingFrom(null), []);
  const onEdgeConnect = useCallback((c: Connection) => onConnect(c.source, c.target), [onConnect]);
  const handleDrop = (event: DragEvent): void => {
    setDragging(false);
    onDrop(event);
  };

  return (
    <div
      ref={containerRef}
      className="relative h-full w-full"
      data-testid="pipeline-canvas"
      onDragEnter={() => setDragging(true)}
      onDragLeave={(e) => {
        if (e.currentTarget === e.target) setDragging(false);
      }}
    >
      <ReactFlow
        nodes={shown as Node[]}
        edges={edges as Edge[]}
        nodeTypes={nodeTypes}
        edgeTypes={edgeTypes}
        defaultEdgeOptions={DEFAULT_EDGE}
        onNodesChange={onNodesChange}
        onEdgesChange={onEdgesChange}
        onConnect={onEdgeConnect}
        onNodeClick={onNodeClick}
        onPaneClick={onPaneClick}
        onDragOver={onDragOver}
        onDrop={handleDrop}
        onKeyDown={nodeKeys.onKeyDown}
        ariaLabelConfig={ariaLabels}
        deleteKeyCode={null}
        selectionKeyCode={null}
        minZoom={0.1}
        maxZoom={2}
        colorMode="dark"
        proOptions={{ hideAttribution: true }}
      >
        <Background />
        <Controls />
        <MiniMap nodeColor={(n) => MINIMAP[n.type ?? ''] ?? '#6366F1'} pannable zoomable />
      </ReactFlow>
      <div role="status" className="sr-only" data-testid="canvas-announcement">
        {nodeKeys.announcement}
      </div>
      <DeployAgentWizard agents={agents} />
      {nodes.length === 0 && !dragging ? emptyState : null}
      {dragging ? (
        <div className="pointer-events-none absolute inset-4 flex flex-col items-center justify-center rounded-xl border-2 border-dashed border-indigo-400 bg-indigo-950/30 text-indigo-200">
          <div className="text-lg font-semibold">{t('canvas.drop.title', 'Drop here')}</div>
          <div className="text-sm">{t('canvas.drop.subtitle', 'Add component to pipeline')}</div>
        </div>
      ) : null}
      {connectingFrom ? (
        <div className="absolute top-3 left-1/2 z-10 -translate-x-1/2 rounded bg-indigo-900/90 px-3 py-1 text-xs text-indigo-100">
          {t(
            'canvas.connect.hint',
            'Click a target node to connect, or click empty space to cancel',
          )}
        </div>
      ) : null}
    </div>
  );
}
