import { useReactFlow } from '@xyflow/react';
import { useCallback, type DragEvent } from 'react';
import { dropPayload, isNewAgentItem, nodeAtPoint } from '../model/dropNode';
import { DRAG_MIME, parseDragPayload, type DragPayload } from '../model/paletteItems';
import type { Agent } from '../../agents/model/agentRecord';
import { useAgentDeploy } from './useAgentDeploy';
import { useCanvasStore } from './useCanvasStore';

/**
 * Applies one palette drop at a canvas point; answers the id of the node it concerns, or null
 * when a palette agent opened the deploy wizard instead (its node comes once it is created).
 */
export function applyDrop(
  payload: DragPayload,
  point: { x: number; y: number },
  agents: readonly Agent[],
): string | null {
  const store = useCanvasStore.getState();
  if (isNewAgentItem(payload)) {
    const onto = nodeAtPoint(store.nodes, point);
    useAgentDeploy.getState().open({ engine: payload.subType, point, ontoId: onto?.id ?? null });
    return null;
  }
  const drop = dropPayload({ nodes: store.nodes, edges: store.edges }, payload, point, agents);
  if (drop.graph) store.commit(drop.graph);
  else store.setInspector(drop.nodeId);
  return drop.nodeId;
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
