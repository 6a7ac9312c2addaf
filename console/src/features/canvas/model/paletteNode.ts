import type { DragPayload } from './paletteItems';
import type { CanvasNode } from './types';

/**
 * The node a palette drop creates. Connectors and palette agents take the type and the time as
 * id; an existing agent keeps its own id; a plugin becomes an MCP agent node.
 */
export function nodeFromPayload(
  payload: DragPayload,
  position: { x: number; y: number },
  now: number = Date.now(),
): CanvasNode {
  if (payload.type === 'plugin') {
    return {
      id: `plugin-${now}`,
      type: 'agent',
      position,
      data: {
        label: payload.label,
        subLabel: payload.pluginId ?? '',
        engine: 'mcp',
        pluginId: payload.pluginId ?? '',
        description: payload.description || `MCP plugin: ${payload.label}`,
      },
    };
  }
  if (payload.existingAgentId) {
    return {
      id: payload.existingAgentId,
      type: 'agent',
      position,
      data: {
        label: payload.label,
        subLabel: payload.subType,
        engine: payload.subType,
        status: payload.status || 'stopped',
        description: payload.description ?? '',
      },
    };
  }
  const type = payload.type === 'source' || payload.type === 'sink' ? payload.type : 'agent';
  return {
    id: `${type}-${now}`,
    type,
    position,
    data:
      type === 'agent'
        ? {
            label: payload.label,
            subLabel: payload.subType,
            engine: payload.subType,
            status: 'stopped',
          }
        : { label: payload.label, subLabel: payload.subType },
  };
}
