/** Where connectors picked from the catalogue land on the canvas, and the nodes they become. */
import type { CanvasNode } from './types';

export interface ConnectorPick {
  type: 'source' | 'sink';
  kind: string;
  label: string;
}

/** Sources line up on the left, sinks on the right, each column growing downwards. */
export const PICK_COLUMN_X = { source: 80, sink: 920 } as const;
export const PICK_FIRST_Y = 50;
export const PICK_ROW_GAP = 130;

/**
 * One node per pick, in order. Each is stacked one row below the lowest node of its type
 * (counting those placed before it in the same batch); ids are the type, the time and the index
 * in the batch.
 */
export function placeConnectors(
  existing: readonly CanvasNode[],
  picks: readonly ConnectorPick[],
  now: number,
): CanvasNode[] {
  const lowest = new Map<string, number>();
  for (const node of existing) {
    const y = lowest.get(node.type);
    if (y === undefined || node.position.y > y) lowest.set(node.type, node.position.y);
  }
  return picks.map((pick, index) => {
    const above = lowest.get(pick.type);
    const y = above === undefined ? PICK_FIRST_Y : above + PICK_ROW_GAP;
    lowest.set(pick.type, y);
    return {
      id: `${pick.type}-${now}-${index}`,
      type: pick.type,
      position: { x: PICK_COLUMN_X[pick.type], y },
      data: { label: pick.label, subLabel: pick.kind },
    };
  });
}
