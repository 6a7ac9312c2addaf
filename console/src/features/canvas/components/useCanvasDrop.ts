import { useReactFlow } from '@xyflow/react';
import { useCallback, type DragEvent } from 'react';
import { canFeed, outputTopicOf } from '../model/connectionRules';
import { addDroppedNode, nodeAtPoint } from '../model/dropNode';
import { makeEdge } from '../model/edges';
import { DRAG_MIME, parseDragPayload, type DragPayload } from '../model/palette';
import { nodeFromPayload } from '../model/paletteNode';
import { defaultEdgeTopic } from '../model/topics';
import type { CanvasGraph, CanvasNode } from '../model/types';
import type { Agent } from '../../agents/model/agentRecord';
import { useCanvasStore } from './useCanvasStore';

/**
 * An existing agent or plugin dropped onto a node that may feed it subscribes to that node's
 * output; elsewhere the automatic rule wires it with an ordinary edge.
 */
function dropAgentNode(
  graph: CanvasGraph,
  node: CanvasNode,
  onto: CanvasNode | undefined,
  agents: readonly Agent[],
): CanvasGraph {
  if (onto && canFeed(onto.type, 'agent')) {
    const topic = outputTopicOf(onto, agents) ?? defaultEdgeTopic(onto.data.label, node.data.label);
    const wired = {
      ...node,
      data: { ...node.data, agentConfig: { ...node.data.agentConfig, inputTopic: topic } },
    };
    return {
      nodes: [...graph.nodes, wired],
      edges: [...graph.edges, makeEdge(onto.id, node.id, topic)],
    };
  }
  return addDroppedNode(graph, node, undefined, agents, { automatic: 'drawn' });
}

/** Applies one palette drop at a canvas point. */
export function applyDrop(
  payload: DragPayload,
  point: { x: number; y: number },
  agents: readonly Agent[],
): void {
  const store = useCanvasStore.getState();
  const graph = { nodes: store.nodes, edges: store.edges };
  const node = nodeFromPayload(payload, point);
  if (graph.nodes.some((n) => n.id === node.id)) {
    store.setInspector(node.id);
    return;
  }
  const onto = nodeAtPoint(graph.nodes, point);
  const next =
    payload.type === 'plugin' || payload.existingAgentId
      ? dropAgentNode(graph, node, onto, agents)
      : addDroppedNode(graph, node, onto, agents);
  store.commit(next);
}

export function useCanvasDrop(agents: readonly Agent[]): {
  onDragOver: (event: DragEvent) => void;
  onDrop: (event: DragEvent) => void;
} {
  const flow = useReactFlow();
  const onDragOver = useCallback((event: DragEvent) => {
    event.preventDefault();
    event.dataTransfer.dropEffect = 'move';
  }, []);
  const onDrop = useCallback(
    (event: DragEvent) => {
      event.preventDefault();
      const payload = parseDragPayload(event.dataTransfer.getData(DRAG_MIME));
      if (!payload) return;
      applyDrop(payload, flow.screenToFlowPosition({ x: event.clientX, y: event.clientY }), agents);
    },
    [flow, agents],
  );
  return { onDragOver, onDrop };
}
