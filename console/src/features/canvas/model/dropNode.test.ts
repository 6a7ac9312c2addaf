import { describe, expect, it } from 'vitest';
import type { Agent } from '../../agents/model/agentRecord';
import {
  addDroppedNode,
  defaultPosition,
  dropCreatedAgent,
  freeSpot,
  nodeAtPoint,
} from './dropNode';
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

describe('dropCreatedAgent', () => {
  const created: Agent = {
    id: 'ag-42',
    name: 'Big Orders',
    description: 'flags big ones',
    status: 'running',
    engineType: 'rule-based',
    inputTopic: 'orders',
    outputTopic: 'orders-output',
    createdAt: '',
    lastActive: null,
    system: false,
    config: {},
  };
  const source = node('s', 'source', 'Orders', { connectorConfig: { outputTopic: 'orders' } });
  const sink = node('k', 'sink', 'Kafka Producer', {}, { x: 900, y: 0 });

  it('becomes a node with the agent id, its topics and engine at the drop point', () => {
    const graph = dropCreatedAgent({ nodes: [], edges: [] }, created, { x: 400, y: 220 }, null, []);
    expect(graph?.nodes).toEqual([
      {
        id: 'ag-42',
        type: 'agent',
        position: { x: 400, y: 220 },
        data: {
          label: 'Big Orders',
          subLabel: 'rule-based',
          engine: 'rule-based',
          status: 'running',
          description: 'flags big ones',
          agentConfig: { inputTopic: 'orders', outputTopic: 'orders-output' },
        },
      },
    ]);
  });

  it('without a point takes the default place for agents, and a sink agent has no output topic', () => {
    const sinkAgent = { ...created, outputTopic: '', engineType: 'stream' };
    const graph = dropCreatedAgent(
      { nodes: [node('a', 'agent')], edges: [] },
      sinkAgent,
      null,
      null,
      [],
    );
    const added = graph?.nodes.find((n) => n.id === 'ag-42');
    expect(added?.position).toEqual({ x: 350, y: 170 });
    expect(added?.data).toMatchObject({
      engine: 'streaming',
      agentConfig: { inputTopic: 'orders' },
    });
  });

  it.each([
    ['dropped onto a source: an edge from it', 's', [['s', 'ag-42', 'edge-s-ag-42-5']]],
    // A sink may not feed an agent, so nothing joins them (and no suggestion either).
    ['dropped onto a sink: no edge', 'k', []],
    [
      'on empty canvas: a suggestion from the free source',
      null,
      [['s', 'ag-42', 'suggestion-s-ag-42']],
    ],
  ] as const)('%s', (_, onto, edges) => {
    const graph = dropCreatedAgent(
      { nodes: [source, sink], edges: [] },
      created,
      { x: 10, y: 10 },
      onto,
      [],
      5,
    );
    expect(graph?.edges.map((e) => [e.source, e.target, e.id])).toEqual(edges);
  });

  it('answers null when the agent is already drawn', () => {
    const graph = { nodes: [node('ag-42', 'agent', 'Big Orders')], edges: [] };
    expect(dropCreatedAgent(graph, created, { x: 0, y: 0 }, null, [])).toBeNull();
  });
});
