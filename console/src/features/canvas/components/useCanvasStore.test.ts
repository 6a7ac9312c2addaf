import { beforeEach, describe, expect, it } from 'vitest';
import { node } from '../model/testGraph';
import { useAgentDeploy } from './useAgentDeploy';
import { applyDrop } from './useCanvasDrop';
import { useCanvasStore } from './useCanvasStore';

const store = () => useCanvasStore.getState();

beforeEach(() => {
  store().clearAll();
});

describe('canvas store', () => {
  it('records a drag as one step and a removal with its edges', () => {
    store().commit({ nodes: [node('s', 'source'), node('a', 'agent')], edges: [] });
    expect(store().connect('s', 'a', [])).not.toBeNull();
    for (const x of [10, 20, 30])
      store().onNodesChange([{ type: 'position', id: 's', position: { x, y: 0 }, dragging: true }]);
    store().onNodesChange([
      { type: 'position', id: 's', position: { x: 40, y: 0 }, dragging: false },
    ]);
    store().onNodesChange([{ type: 'remove', id: 'a' }]);
    expect(store().edges).toEqual([]);
    store().undo();
    expect(store().nodes.map((n) => n.id)).toEqual(['s', 'a']);
    expect(store().edges).toHaveLength(1);
    store().undo();
    expect(store().nodes[0]!.position).toEqual({ x: 0, y: 0 });
    store().undo();
    expect(store().edges).toEqual([]);
  });

  it('refuses a connection with its reason and keeps the drawing', () => {
    store().commit({ nodes: [node('s', 'source'), node('k', 'sink')], edges: [] });
    expect(store().connect('s', 'k', [])).toBeNull();
    expect(store().refusal?.text).toBe('Connect source to an agent first');
    expect(store().edges).toEqual([]);
  });

  it('removes the selection and every edge touching a removed node', () => {
    store().commit({
      nodes: [node('s', 'source'), node('a', 'agent'), node('k', 'sink')],
      edges: [],
    });
    store().connect('s', 'a', []);
    store().connect('a', 'k', []);
    useCanvasStore.setState((s) => ({
      nodes: s.nodes.map((n) => ({ ...n, selected: n.id === 'a' })),
    }));
    store().removeSelection();
    expect(store().nodes.map((n) => n.id)).toEqual(['s', 'k']);
    expect(store().edges).toEqual([]);
  });

  it('unloads without a history and marks the change as not for the autosave', () => {
    store().load({ nodes: [node('a', 'agent')], edges: [] }, { loadedPipelineId: 'p', name: 'P' });
    store().unload();
    expect(store()).toMatchObject({
      nodes: [],
      loadedPipelineId: null,
      name: '',
      skipAutosave: true,
    });
    expect(store().history.past).toEqual([]);
  });
});

describe('palette drops', () => {
  it('joins an output dropped onto an agent, and ignores a second drop of the same agent', () => {
    store().commit({
      nodes: [
        {
          ...node('a', 'agent', 'Fraud', { agentConfig: { outputTopic: 'fraud-out' } }),
          position: { x: 100, y: 100 },
        },
      ],
      edges: [],
    });
    applyDrop({ type: 'sink', subType: 'kafka', label: 'Kafka Producer' }, { x: 150, y: 120 }, []);
    expect(store().edges.map((e) => [e.source, e.data?.topic])).toEqual([['a', 'fraud-out']]);
    applyDrop(
      { type: 'agent', subType: 'llm', label: 'Fraud', existingAgentId: 'a' },
      { x: 900, y: 900 },
      [],
    );
    expect(store().nodes).toHaveLength(2);
    expect(store().inspectorId).toBe('a');
  });

  it('subscribes an existing agent dropped onto a source to its output', () => {
    store().commit({
      nodes: [{ ...node('s', 'source', 'Orders'), position: { x: 0, y: 0 } }],
      edges: [],
    });
    applyDrop(
      { type: 'agent', subType: 'llm', label: 'Check', existingAgentId: 'ag-1' },
      { x: 10, y: 10 },
      [],
    );
    const added = store().nodes.find((n) => n.id === 'ag-1')!;
    expect(added.data.agentConfig).toEqual({ inputTopic: 'orvex.orders.to.check' });
    expect(store().edges.map((e) => [e.source, e.target])).toEqual([['s', 'ag-1']]);
  });

  it.each([
    ['on empty canvas', { x: 600, y: 600 }, null],
    ['onto a node', { x: 10, y: 10 }, 's'],
  ])(
    'opens the deploy wizard for a palette agent dropped %s and draws nothing yet',
    (_, point, onto) => {
      store().commit({
        nodes: [{ ...node('s', 'source', 'Orders'), position: { x: 0, y: 0 } }],
        edges: [],
      });
      expect(
        applyDrop({ type: 'agent', subType: 'mcp', label: 'MCP Agent' }, point, []),
      ).toBeNull();
      expect(useAgentDeploy.getState().pending).toEqual({ engine: 'mcp', point, ontoId: onto });
      expect(store().nodes.map((n) => n.id)).toEqual(['s']);
      useAgentDeploy.getState().close();
    },
  );
});
