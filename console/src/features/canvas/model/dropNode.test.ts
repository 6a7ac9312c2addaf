import { describe, expect, it } from 'vitest';
import { addDroppedNode, defaultPosition, freeSpot, nodeAtPoint } from './dropNode';
import { edge, node } from './testGraph';

describe('nodeAtPoint', () => {
  const big = {
    ...node('big', 'agent', 'big', {}, { x: 0, y: 0 }),
    measured: { width: 500, height: 500 },
  };
  const small = node('small', 'agent', 'small', {}, { x: 100, y: 100 });
  it.each([
    [{ x: 150, y: 150 }, 'small'],
    [{ x: 320, y: 180 }, 'small'],
    [{ x: 321, y: 150 }, 'big'],
    [{ x: 501, y: 10 }, undefined],
  ])('%o hits %s (unmeasured boxes count as 220 × 80)', (point, id) => {
    expect(nodeAtPoint([big, small], point)?.id).toBe(id);
  });
});

describe('addDroppedNode', () => {
  const agent = node('a', 'agent', 'Fraud', { agentConfig: { outputTopic: 'fraud-out' } });

  it('joins a Kafka Producer dropped onto an agent with the agent output topic', () => {
    const sink = node('sink-1', 'sink', 'Kafka Producer', { subLabel: 'kafka' });
    const g = addDroppedNode({ nodes: [agent], edges: [] }, sink, agent, [], { now: 7 });
    expect(g.edges).toEqual([
      expect.objectContaining({
        id: 'edge-a-sink-1-7',
        source: 'a',
        target: 'sink-1',
        data: expect.objectContaining({ topic: 'fraud-out' }),
      }),
    ]);
  });

  it('adds a Kafka Consumer dropped onto an agent without an edge', () => {
    const source = node('source-1', 'source', 'Kafka Consumer');
    const g = addDroppedNode({ nodes: [agent], edges: [] }, source, agent, []);
    expect(g.nodes).toHaveLength(2);
    expect(g.edges).toEqual([]);
  });

  it('suggests a dashed edge from the automatic partner when dropped on empty canvas', () => {
    const src = node('s', 'source', 'Orders');
    const next = node('agent-9', 'agent', 'Check');
    const g = addDroppedNode({ nodes: [src], edges: [] }, next, undefined, []);
    expect(g.edges[0]).toMatchObject({
      id: 'suggestion-s-agent-9',
      animated: true,
      style: { strokeDasharray: '5 5' },
      data: { topic: 'orvex.orders.to.check' },
    });
    const plain = addDroppedNode({ nodes: [src], edges: [] }, next, undefined, [], {
      automatic: 'drawn',
      now: 1,
    });
    expect(plain.edges[0]!.id).toBe('edge-s-agent-9-1');
  });

  it('makes no edge when nothing can partner', () => {
    const g = addDroppedNode(
      { nodes: [node('k', 'sink')], edges: [edge('x', 'k')] },
      node('s', 'source'),
      undefined,
      [],
    );
    expect(g.edges).toHaveLength(1);
  });
});

describe('defaultPosition', () => {
  it('stacks by type', () => {
    const nodes = [node('a', 'agent'), node('b', 'agent'), node('s', 'source')];
    expect(defaultPosition('agent', nodes)).toEqual({ x: 350, y: 290 });
    expect(defaultPosition('source', nodes)).toEqual({ x: 50, y: 170 });
    expect(defaultPosition('sink', nodes)).toEqual({ x: 650, y: 50 });
  });
});

describe('freeSpot', () => {
  const at = (id: string, x: number, y: number, measured?: { width: number; height: number }) => ({
    ...node(id, 'agent', id, {}, { x, y }),
    ...(measured ? { measured } : {}),
  });
  // A 220 × 80 box centred on (500, 300) has its corner at (390, 260); rows are 130 apart.
  it.each([
    ['an empty canvas', [], { x: 390, y: 260 }],
    ['a node far away', [at('far', 0, 0)], { x: 390, y: 260 }],
    ['a node on the spot', [at('on', 390, 260)], { x: 390, y: 390 }],
    ['a node just left, within the margin', [at('left', 160, 260)], { x: 390, y: 390 }],
    ['a node beyond the margin', [at('left', 140, 260)], { x: 390, y: 260 }],
    ['a column of two', [at('a', 390, 260), at('b', 390, 390)], { x: 390, y: 520 }],
    [
      'a tall measured node',
      [at('tall', 300, 200, { width: 300, height: 400 })],
      { x: 390, y: 650 },
    ],
  ])('with %s', (_what, nodes, spot) => {
    expect(freeSpot({ x: 500, y: 300 }, nodes)).toEqual(spot);
  });
});
