import { useStoreApi } from '@xyflow/react';
import { useCallback } from 'react';
import { dropPayload, freeSpot, isNewAgentItem } from '../model/dropNode';
import type { DragPayload } from '../model/paletteItems';
import type { CanvasGraph } from '../model/types';
import type { Agent } from '../../agents/model/agentRecord';
import { focusNodeWhenShown } from './focusNode';
import { useAgentDeploy } from './useAgentDeploy';
import { useCanvasStore } from './useCanvasStore';

type Point = { x: number; y: number };

function selectOnly<G extends CanvasGraph>(graph: G, id: string): G {
  return {
    ...graph,
    nodes: graph.nodes.map((n) => ({ ...n, selected: n.id === id })),
    edges: graph.edges.map((e) => ({ ...e, selected: false })),
  };
}

/**
 * Puts a palette entry on the canvas without a drag: the node a drop would make, on a free spot
 * around the given point, as one undo step and selected. Answers its id, or null when a palette
 * agent opened the deploy wizard instead.
 */
export function addFromPalette(
  payload: DragPayload,
  centre: Point,
  agents: readonly Agent[],
): string | null {
  const store = useCanvasStore.getState();
  const graph = { nodes: store.nodes, edges: store.edges };
  if (isNewAgentItem(payload)) {
    const point = freeSpot(centre, graph.nodes);
    useAgentDeploy.getState().open({ engine: payload.subType, point, ontoId: null });
    return null;
  }
  const drop = dropPayload(graph, payload, freeSpot(centre, graph.nodes), agents);
  if (drop.graph) {
    store.commit(selectOnly(drop.graph, drop.nodeId));
  } else {
    useCanvasStore.setState(selectOnly(graph, drop.nodeId));
    store.setInspector(drop.nodeId);
  }
  return drop.nodeId;
}

/** The palette's "Add" action: adds in the middle of what the canvas shows and focuses the node. */
export function usePaletteAdd(agents: readonly Agent[]): (payload: DragPayload) => void {
  const flow = useStoreApi();
  return useCallback(
    (payload: DragPayload) => {
      const { width, height, transform } = flow.getState();
      const [x, y, zoom] = transform;
      const centre = { x: (width / 2 - x) / zoom, y: (height / 2 - y) / zoom };
      const id = addFromPalette(payload, centre, agents);
      if (id !== null) focusNodeWhenShown(id);
    },
    [flow, agents],
  );
}
