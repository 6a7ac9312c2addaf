import { readStorage, removeStorage, writeStorage } from '../../../lib/storage';
import { isRecord, type CanvasEdge, type CanvasNode } from './types';

export const AUTOSAVE_PREFIX = 'orvex-pipeline-canvas';

export interface Autosave {
  nodes: CanvasNode[];
  edges: CanvasEdge[];
  savedAt: string;
  loadedPipelineId: string | null;
  activePipelineName: string;
  activePipelineDescription: string;
}

export function autosaveKey(scope: string | null | undefined): string {
  return `${AUTOSAVE_PREFIX}:${scope && scope !== '' ? scope : 'default'}`;
}

export function toAutosave(
  nodes: readonly CanvasNode[],
  edges: readonly CanvasEdge[],
  meta: { loadedPipelineId: string | null; name: string; description: string },
  now: Date = new Date(),
): Autosave {
  return {
    nodes: nodes.map((n) => ({
      id: n.id,
      type: n.type || 'agent',
      position: { x: Math.round(n.position.x), y: Math.round(n.position.y) },
      data: n.data,
    })),
    edges: edges.map((e) => ({
      id: e.id,
      source: e.source,
      target: e.target,
      type: e.type,
      ...(typeof e.label === 'string' ? { label: e.label } : {}),
      ...(e.data ? { data: e.data } : {}),
    })),
    savedAt: now.toISOString(),
    loadedPipelineId: meta.loadedPipelineId,
    activePipelineName: meta.name,
    activePipelineDescription: meta.description,
  };
}

function parse(text: string | null): Autosave | null {
  if (text === null) return null;
  try {
    const value: unknown = JSON.parse(text);
    if (!isRecord(value) || !Array.isArray(value.nodes) || !Array.isArray(value.edges)) return null;
    const saved = value as unknown as Autosave;
    return {
      ...saved,
      edges: saved.edges.map((e) => ({ ...e, type: e.type ?? 'flow' })),
      loadedPipelineId: typeof saved.loadedPipelineId === 'string' ? saved.loadedPipelineId : null,
      activePipelineName:
        typeof saved.activePipelineName === 'string' ? saved.activePipelineName : '',
      activePipelineDescription:
        typeof saved.activePipelineDescription === 'string' ? saved.activePipelineDescription : '',
    };
  } catch {
    return null;
  }
}

/** The scope's autosave; a value under the bare legacy key moves to the default scope. */
export function readAutosave(scope: string | null | undefined): Autosave | null {
  const key = autosaveKey(scope);
  const legacy = readStorage(AUTOSAVE_PREFIX);
  if (legacy !== null) {
    if (key === autosaveKey(null) && readStorage(key) === null) writeStorage(key, legacy);
    removeStorage(AUTOSAVE_PREFIX);
  }
  return parse(readStorage(key));
}

export function writeAutosave(scope: string | null | undefined, save: Autosave): void {
  writeStorage(autosaveKey(scope), JSON.stringify(save));
}

export function dropAutosave(scope: string | null | undefined): void {
  removeStorage(autosaveKey(scope));
}
