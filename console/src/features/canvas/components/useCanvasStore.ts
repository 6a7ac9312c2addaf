import {
  applyEdgeChanges,
  applyNodeChanges,
  type EdgeChange,
  type NodeChange,
} from '@xyflow/react';
import { create } from 'zustand';
import { autoLayoutPipeline } from '../model/autoLayoutPipeline';
import { connectionRefusal, newEdgeTopic } from '../model/connectionRules';
import { makeEdge } from '../model/edges';
import { emptyHistory, record, redo, undo, type History } from '../model/history';
import type { Message } from '../../../lib/message';
import type { CanvasEdge, CanvasGraph, CanvasNode, CanvasNodeData } from '../model/types';
import type { Agent } from '../../agents/model/agentRecord';

export interface TemplateDraft {
  id: string;
  name: string;
  description: string;
  category: string;
}

interface CanvasState {
  nodes: CanvasNode[];
  edges: CanvasEdge[];
  history: History;
  loadedPipelineId: string | null;
  name: string;
  description: string;
  connectingFrom: string | null;
  inspectorId: string | null;
  refusal: Message | null;
  templateDraft: TemplateDraft | null;
  /** Set by a change that must not reach the browser autosave (unloading the pipeline). */
  skipAutosave: boolean;
  onNodesChange: (changes: NodeChange[]) => void;
  onEdgesChange: (changes: EdgeChange[]) => void;
  /** Makes the edge, or shows why not; answers the new edge. */
  connect: (sourceId: string, targetId: string, agents: readonly Agent[]) => CanvasEdge | null;
  /** Replaces the drawing with a recorded step (drops, auto-layout, topic changes). */
  commit: (graph: CanvasGraph) => void;
  /** Puts new content on the canvas with a fresh history. */
  load: (
    graph: CanvasGraph,
    meta: Partial<Pick<CanvasState, 'loadedPipelineId' | 'name' | 'description' | 'templateDraft'>>,
  ) => void;
  undo: () => void;
  redo: () => void;
  autoLayout: () => void;
  selectAll: () => void;
  removeSelection: () => void;
  clearAll: () => void;
  /** Empties the canvas and forgets the pipeline, leaving the autosave as it is. */
  unload: () => void;
  updateNodeData: (id: string, patch: Partial<CanvasNodeData>) => void;
  setMeta: (meta: Partial<Pick<CanvasState, 'loadedPipelineId' | 'name' | 'description'>>) => void;
  setConnectingFrom: (id: string | null) => void;
  setInspector: (id: string | null) => void;
  setRefusal: (refusal: Message | null) => void;
}

const blank = {
  nodes: [] as CanvasNode[],
  edges: [] as CanvasEdge[],
  loadedPipelineId: null,
  name: '',
  description: '',
  connectingFrom: null,
  inspectorId: null,
  refusal: null,
  templateDraft: null,
  skipAutosave: false,
};

export const useCanvasStore = create<CanvasState>()((set, get) => ({
  ...blank,
  history: emptyHistory(),
  onNodesChange: (changes) =>
    set((s) => {
      const nodes = applyNodeChanges(changes, s.nodes as never) as unknown as CanvasNode[];
      const dragging = changes.some((c) => c.type === 'position' && c.dragging === true);
      const dropped = changes.some((c) => c.type === 'position' && c.dragging === false);
      const removed = changes.some((c) => c.type === 'remove');
      const removedIds = new Set(changes.flatMap((c) => (c.type === 'remove' ? [c.id] : [])));
      const edges = removed
        ? s.edges.filter((e) => !removedIds.has(e.source) && !removedIds.has(e.target))
        : s.edges;
      const snapshot = { nodes, edges };
      // Moves during a drag are not steps: the present stays the drawing before the drag, so
      // one undo after the drop puts the node back where it was.
      if (dragging) return { nodes };
      if (dropped || removed) return { nodes, edges, history: record(s.history, snapshot) };
      return { nodes };
    }),
  onEdgesChange: (changes) =>
    set((s) => {
      const edges = applyEdgeChanges(changes, s.edges as never) as unknown as CanvasEdge[];
      if (!changes.some((c) => c.type === 'remove')) return { edges };
      return { edges, history: record(s.history, { nodes: s.nodes, edges }) };
    }),
  connect: (sourceId, targetId, agents) => {
    const s = get();
    const source = s.nodes.find((n) => n.id === sourceId);
    const target = s.nodes.find((n) => n.id === targetId);
    const refusal = connectionRefusal(source, target, s.edges);
    if (refusal || !source || !target) {
      set({ refusal });
      return null;
    }
    const edge = makeEdge(source.id, target.id, newEdgeTopic(source, target, agents));
    get().commit({ nodes: s.nodes, edges: [...s.edges, edge] });
    return edge;
  },
  commit: (graph) => set((s) => ({ ...graph, history: record(s.history, graph) })),
  load: (graph, meta) =>
    set({
      ...graph,
      history: emptyHistory(graph),
      connectingFrom: null,
      inspectorId: null,
      loadedPipelineId: meta.loadedPipelineId ?? null,
      name: meta.name ?? '',
      description: meta.description ?? '',
      templateDraft: meta.templateDraft ?? null,
    }),
  undo: () =>
    set((s) => {
      const history = undo(s.history);
      return { history, nodes: history.present.nodes, edges: history.present.edges };
    }),
  redo: () =>
    set((s) => {
      const history = redo(s.history);
      return { history, nodes: history.present.nodes, edges: history.present.edges };
    }),
  autoLayout: () => {
    const s = get();
    s.commit({ nodes: autoLayoutPipeline(s.nodes, s.edges), edges: s.edges });
  },
  selectAll: () =>
    set((s) => ({
      nodes: s.nodes.map((n) => ({ ...n, selected: true })),
      edges: s.edges.map((e) => ({ ...e, selected: true })),
    })),
  removeSelection: () => {
    const s = get();
    const gone = new Set(s.nodes.filter((n) => n.selected).map((n) => n.id));
    const nodes = s.nodes.filter((n) => !gone.has(n.id));
    const edges = s.edges.filter((e) => !e.selected && !gone.has(e.source) && !gone.has(e.target));
    if (nodes.length === s.nodes.length && edges.length === s.edges.length) return;
    s.commit({ nodes, edges });
    if (s.inspectorId && gone.has(s.inspectorId)) set({ inspectorId: null });
  },
  clearAll: () => set({ ...blank, history: emptyHistory() }),
  unload: () => set({ ...blank, history: emptyHistory(), skipAutosave: true }),
  updateNodeData: (id, patch) =>
    set((s) => ({
      nodes: s.nodes.map((n) => (n.id === id ? { ...n, data: { ...n.data, ...patch } } : n)),
    })),
  setMeta: (meta) => set(meta),
  setConnectingFrom: (connectingFrom) => set({ connectingFrom }),
  setInspector: (inspectorId) => set({ inspectorId }),
  setRefusal: (refusal) => set({ refusal }),
}));
