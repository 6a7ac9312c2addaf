import { describe, expect, it } from 'vitest';
import { autoLayoutPipeline, topologicalOrder } from './autoLayoutPipeline';
import { chain, edge, node } from './testGraph';

describe('autoLayoutPipeline', () => {
  it('snakes a chain of 9 nodes: 6 left to right, then 3 right to left', () => {
    const { nodes, edges } = chain(9);
    const placed = autoLayoutPipeline([...nodes].reverse(), edges);
    const at = new Map(placed.map((n) => [n.id, n.position]));
    const expected = [
      [40, 40],
      [360, 40],
      [680, 40],
      [1000, 40],
      [1320, 40],
      [1640, 40],
      [1640, 240],
      [1320, 240],
      [1000, 240],
    ];
    expected.forEach(([x, y], i) => expect(at.get(`n${i}`)).toEqual({ x, y }));
  });

  it('lays a chain of 8 out in layers from left to right, one rank per node', () => {
    const { nodes, edges } = chain(8);
    const placed = autoLayoutPipeline(nodes, edges);
    const xs = placed.map((n) => n.position.x);
    expect(xs[0]).toBe(40);
    for (let i = 1; i < xs.length; i += 1) expect(xs[i]! - xs[i - 1]!).toBe(320);
    expect(new Set(placed.map((n) => n.position.y)).size).toBe(1);
  });

  it('uses layers for a long graph with a fan-out, keeping 60 between boxes of a rank', () => {
    const { nodes, edges } = chain(10);
    const extra = node('x', 'sink');
    const placed = autoLayoutPipeline([...nodes, extra], [...edges, edge('n3', 'x')]);
    const n4 = placed.find((n) => n.id === 'n4')!.position;
    const x = placed.find((n) => n.id === 'x')!.position;
    expect(x.x).toBe(n4.x);
    expect(Math.abs(x.y - n4.y)).toBe(140);
  });

  it('returns nothing for nothing and keeps node data', () => {
    expect(autoLayoutPipeline([], [])).toEqual([]);
    const [one] = autoLayoutPipeline([node('a', 'agent', 'Solo', { engine: 'llm' })], []);
    expect(one!.data).toEqual({ label: 'Solo', engine: 'llm' });
    expect(one!.position).toEqual({ x: 40, y: 40 });
  });
});

describe('topologicalOrder', () => {
  it('puts unfed nodes first and appends nodes of a cycle in list order', () => {
    const nodes = [
      node('c1', 'agent'),
      node('b', 'agent'),
      node('c2', 'agent'),
      node('a', 'source'),
    ];
    const edges = [edge('a', 'b'), edge('c1', 'c2'), edge('c2', 'c1')];
    expect(topologicalOrder(nodes, edges).map((n) => n.id)).toEqual(['a', 'b', 'c1', 'c2']);
  });
});
