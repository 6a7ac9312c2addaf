import { describe, expect, it } from 'vitest';
import { toServerPipeline } from './deployConversion';
import { makeEdge } from './edges';
import {
  agentSubgraph,
  fromServerEdges,
  fromServerGraph,
  fromServerNode,
} from './serverConversion';
import { edge, node } from './testGraph';

const now = new Date('2025-06-01T09:30:45Z');

describe('toServerPipeline', () => {
  it('names and describes an unnamed canvas', () => {
    const nodes = [node('a', 'source'), node('b', 'agent'), node('c', 'sink')];
    expect(toServerPipeline('  ', '', nodes, [], now)).toMatchObject({
      name: 'Pipeline 2025-06-01T09:30',
      description: 'Pipeline with 3 nodes',
    });
    expect(toServerPipeline('Fraud', 'Mine', nodes, [], now)).toMatchObject({
      name: 'Fraud',
      description: 'Mine',
    });
  });

  it.each([
    [
      'explicit topics win, trimmed',
      { inputTopic: ' in ', outputTopic: ' out ' },
      { inputTopic: 'in', outputTopic: 'out' },
    ],
    [
      'blank topics come from the first edges',
      { inputTopic: ' ', outputTopic: '' },
      { inputTopic: 'e1', outputTopic: 'e3' },
    ],
    ['missing topics come from the first edges', {}, { inputTopic: 'e1', outputTopic: 'e3' }],
  ])('agent config: %s', (_name, config, expected) => {
    const nodes = [
      node('s', 'source'),
      node('s2', 'source'),
      node('a', 'agent', 'A', { engine: 'llm', agentConfig: config }, { x: 10.4, y: 20.6 }),
      node('k', 'sink'),
    ];
    const edges = [edge('s', 'a', 'e1'), edge('s2', 'a', 'e2'), edge('a', 'k', 'e3')];
    const server = toServerPipeline('P', '', nodes, edges, now);
    const agent = server.nodes[2]!;
    expect(agent).toMatchObject({
      id: 'a',
      type: 'agent',
      label: 'A',
      engine: 'llm',
      x: 10,
      y: 21,
    });
    expect(agent.config).toEqual({ engine: 'llm', ...expected });
  });

  it('keeps a configured engine, drops topics with no edge, and defaults blank edge topics', () => {
    const nodes = [
      node('s', 'source', 'S', {
        subLabel: 'kafka',
        engine: 'x',
        connectorConfig: { engine: 'imap', outputTopic: ' ' },
      }),
      node('a', 'agent'),
    ];
    const server = toServerPipeline('P', '', nodes, [edge('s', 'a', '  ')], now);
    expect(server.nodes[0]).toMatchObject({ subType: 'kafka', config: { engine: 'imap' } });
    expect(server.nodes[0]!.config).not.toHaveProperty('outputTopic');
    expect(server.nodes[1]!.config).toEqual({});
    expect(server.edges).toEqual([
      { id: 'edge-s-a', source: 's', target: 'a', topic: 'orvex.s.to.a' },
    ]);
  });
});

describe('stored pipeline to canvas', () => {
  it.each([
    [{ id: 'k', type: 'sink', label: 'Ops Telegram', subType: '' }, 'telegram', undefined],
    [{ id: 'k', type: 'sink', label: 'X', subType: 'kafka' }, 'kafka', undefined],
    [
      { id: 'a', type: 'agent', label: 'A', engine: 'llm', config: { model: 'm' } },
      'llm',
      { model: 'm' },
    ],
    [{ id: 'a', type: 'agent', label: 'A', config: {} }, 'Agent', undefined],
  ])('%o gets subLabel %s and config %o', (raw, subLabel, agentConfig) => {
    const n = fromServerNode(raw);
    expect(n.data.subLabel).toBe(subLabel);
    expect(n.data.agentConfig).toEqual(agentConfig);
  });

  it('gives loaded edges the list-index id form and idle status, and lays nodes out', () => {
    const graph = fromServerGraph(
      [
        { id: 's', type: 'source', label: 'S', x: 900, y: 900 },
        { id: 'a', type: 'agent', label: 'A' },
      ],
      [{ source: 's', target: 'a', topic: 'orvex.s.to.a' }],
    );
    expect(graph.edges[0]).toMatchObject({
      id: 'edge-s-a-0',
      label: 's → a',
      data: { status: 'idle', eventRate: 0 },
    });
    expect(graph.nodes[0]!.position).toEqual({ x: 40, y: 40 });
  });

  it('leaves out a stored edge whose end is no node, and the others keep their place ids', () => {
    const graph = fromServerGraph(
      [
        { id: 's', type: 'source' },
        { id: 'a', type: 'agent' },
      ],
      [
        { source: 'a', target: 'ghost' },
        { source: 's', target: 'a' },
        { source: 'gone', target: 'a' },
      ],
    );
    expect(graph.edges.map((e) => e.id)).toEqual(['edge-s-a-1']);
  });

  it('takes the agents of a pipeline and the edges among them from the whole graph', () => {
    const graph = {
      nodes: [{ id: 'a' }, { id: 'b' }, { id: 'c' }],
      edges: [
        { source: 'a', target: 'b' },
        { source: 'b', target: 'c' },
      ],
    };
    expect(agentSubgraph(graph, ['a', 'b'])).toEqual({
      nodes: [{ id: 'a' }, { id: 'b' }],
      edges: [{ source: 'a', target: 'b' }],
    });
  });
});

describe('edge ids between the canvas and the server', () => {
  const nodes = [node('s', 'source'), node('a', 'agent'), node('k', 'sink')];

  it.each([
    ['a drawn edge keeps its stamped id', makeEdge('s', 'a', 't', 'drawn', 1700), 'edge-s-a-1700'],
    ['a suggested edge keeps its id', makeEdge('a', 'k', 't', 'suggestion'), 'suggestion-a-k'],
    [
      'a loaded edge keeps its place-based id',
      fromServerEdges([{}, { source: 'a', target: 'k' }])[1]!,
      'edge-a-k-1',
    ],
  ])('%s through a deploy and a reload', (_name, drawn, id) => {
    const sent = toServerPipeline('P', '', nodes, [drawn], now).edges;
    expect(sent.map((e) => e.id)).toEqual([id]);
    // The server stores the edges as sent; loading them back gives the canvas the same ids.
    const stored = JSON.parse(JSON.stringify(sent)) as unknown[];
    expect(fromServerGraph(nodes, stored).edges.map((e) => e.id)).toEqual([id]);
  });

  it.each([
    [
      'no id: the place among the stored edges',
      [
        { source: 's', target: 'a' },
        { source: 'a', target: 'k' },
      ],
      ['edge-s-a-0', 'edge-a-k-1'],
    ],
    ['a blank id counts as none', [{ id: '', source: 's', target: 'a' }], ['edge-s-a-0']],
    [
      'a stored id wins',
      [
        { id: 'mine', source: 's', target: 'a' },
        { source: 'a', target: 'k' },
      ],
      ['mine', 'edge-a-k-1'],
    ],
    [
      'a non-object entry still takes no place',
      ['junk', { source: 'a', target: 'k' }],
      ['edge-a-k-0'],
    ],
  ])('stored edges: %s', (_name, stored, ids) => {
    expect(fromServerEdges(stored).map((e) => e.id)).toEqual(ids);
  });
});
