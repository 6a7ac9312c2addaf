// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { diffPipelineGraphs, formatEdge, type PipelineGraph } from './pipelineDiff';

const src = { id: 'src', type: 'source', data: { label: 'Orders in' }, position: { x: 0, y: 0 } };
const llm = { id: 'llm', type: 'agent', data: { label: 'Summarise', model: 'm1' }, x: 10, y: 10 };
const base: PipelineGraph = {
  nodes: [src, llm],
  edges: [{ id: 'e1', source: 'src', target: 'llm' }],
};

function summary(before: PipelineGraph | null, after: PipelineGraph | null) {
  const d = diffPipelineGraphs(before, after);
  return {
    added: d.nodesAdded.map((n) => n.id),
    removed: d.nodesRemoved.map((n) => n.id),
    changed: d.nodesChanged.map((n) => n.label),
    edgesAdded: d.edgesAdded.map(formatEdge),
    edgesRemoved: d.edgesRemoved.map(formatEdge),
    unchanged: d.unchangedNodeCount,
    hasChanges: d.hasChanges,
  };
}

const none = { added: [], removed: [], changed: [], edgesAdded: [], edgesRemoved: [] };

describe('diffPipelineGraphs', () => {
  it.each<[string, PipelineGraph | null, PipelineGraph | null, object]>([
    ['identical graphs', base, base, { ...none, unchanged: 2, hasChanges: false }],
    [
      'moved, resized and selected nodes',
      base,
      {
        nodes: [
          { ...src, position: { x: 300, y: 9 }, width: 80, selected: true, style: { a: 1 } },
          {
            ...llm,
            x: 99,
            y: 42,
            zIndex: 3,
            dragging: false,
            data: { model: 'm1', label: 'Summarise' },
          },
        ],
        edges: base.edges,
      },
      { ...none, unchanged: 2, hasChanges: false },
    ],
    [
      'a node added with its connection',
      base,
      {
        nodes: [src, llm, { id: 'out', type: 'sink' }],
        edges: [...(base.edges ?? []), { source: 'llm', target: 'out' }],
      },
      { ...none, added: ['out'], edgesAdded: ['llm → out'], unchanged: 2, hasChanges: true },
    ],
    [
      'a node removed with its connection',
      base,
      { nodes: [src], edges: [] },
      { ...none, removed: ['llm'], edgesRemoved: ['src → llm'], unchanged: 1, hasChanges: true },
    ],
    [
      'a node whose data changed',
      base,
      { nodes: [src, { ...llm, data: { label: 'Summarise', model: 'm2' } }], edges: base.edges },
      { ...none, changed: ['Summarise'], unchanged: 1, hasChanges: true },
    ],
    [
      'an edge keeps its key by id even when rewired',
      base,
      { nodes: base.nodes, edges: [{ id: 'e1', source: 'llm', target: 'src' }] },
      { ...none, unchanged: 2, hasChanges: false },
    ],
    [
      'an edge stored without an id is the drawn edge with the same ends',
      { nodes: base.nodes, edges: [{ source: 'src', target: 'llm' }] },
      base,
      { ...none, unchanged: 2, hasChanges: false },
    ],
    [
      'an edge stored without an id and a drawn edge with other ends',
      { nodes: base.nodes, edges: [{ source: 'src', target: 'llm' }] },
      { nodes: base.nodes, edges: [{ id: 'e9', source: 'llm', target: 'src' }] },
      {
        ...none,
        edgesAdded: ['llm → src'],
        edgesRemoved: ['src → llm'],
        unchanged: 2,
        hasChanges: true,
      },
    ],
    [
      'two ids on the same ends are two edges',
      base,
      { nodes: base.nodes, edges: [{ id: 'e2', source: 'src', target: 'llm' }] },
      {
        ...none,
        edgesAdded: ['src → llm'],
        edgesRemoved: ['src → llm'],
        unchanged: 2,
        hasChanges: true,
      },
    ],
    [
      'no live version: everything is added',
      null,
      base,
      { ...none, added: ['src', 'llm'], edgesAdded: ['src → llm'], unchanged: 0, hasChanges: true },
    ],
    [
      'both absent',
      null,
      undefined as unknown as null,
      { ...none, unchanged: 0, hasChanges: false },
    ],
  ])('%s', (_name, before, after, expected) => {
    expect(summary(before, after)).toEqual(expected);
  });

  it('keys edges without ids by their ends, so duplicates count once', () => {
    const before = { nodes: [], edges: [{ source: 'a', target: 'b' }] };
    const after = {
      nodes: [],
      edges: [
        { source: 'a', target: 'b' },
        { source: 'a', target: 'b', label: 'copy' },
        { source: 'b' },
      ],
    };
    const d = diffPipelineGraphs(before, after);
    expect(d.edgesAdded.map(formatEdge)).toEqual(['b → ?']);
    expect(d.edgesRemoved).toEqual([]);
  });

  it.each([
    [{ id: 'n', data: { label: '  ', name: 'By name' } }, 'By name'],
    [{ id: 'n', data: { title: 'By title' }, label: 'own' }, 'By title'],
    [{ id: 'n', label: 'Own label', type: 'agent' }, 'Own label'],
    [{ id: 'n', type: 'agent' }, 'agent'],
    [{ id: 'n' }, 'n'],
  ])('labels a changed node %j as %s', (node, label) => {
    const d = diffPipelineGraphs({ nodes: [{ id: 'n', v: 1 }] }, { nodes: [node] });
    expect(d.nodesChanged[0]?.label).toBe(label);
  });

  it('skips nodes without a string id', () => {
    const d = diffPipelineGraphs({ nodes: [{ id: 3 }] }, { nodes: [{}, { id: 'a' }] });
    expect(d.nodesAdded.map((n) => n.id)).toEqual(['a']);
    expect(d.nodesRemoved).toEqual([]);
  });
});
