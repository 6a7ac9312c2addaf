import { describe, expect, it } from 'vitest';
import { buildExportFile, exportText, fileToCanvas, parsePipelineFile } from './pipelineFile';
import { maskSecrets } from './secretMask';
import { edge, node } from './testGraph';

const valid = {
  schemaVersion: 1,
  name: 'Flow',
  nodes: [
    { id: 's', type: 'source', label: 'In', position: { x: 1, y: 2 } },
    { id: 'a', type: 'agent', label: 'Brain', position: { x: 3, y: 4 } },
  ],
  edges: [{ source: 's', target: 'a' }],
};

// A loose shape so that each case can break the file in its own way.
// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Loose = Record<string, any>;

function withChange(change: (file: Loose) => void): string {
  const copy = structuredClone(valid) as Loose;
  change(copy);
  return JSON.stringify(copy);
}

describe('parsePipelineFile', () => {
  it.each([
    ['[1]', 'Root must be an object'],
    ['null', 'Root must be an object'],
    [withChange((f) => (f.schemaVersion = 2)), 'Unsupported schemaVersion: 2'],
    [withChange((f) => (f.schemaVersion = '1')), 'Unsupported schemaVersion: "1"'],
    [withChange((f) => delete f.schemaVersion), 'Unsupported schemaVersion: undefined'],
    [withChange((f) => (f.name = '   ')), 'Missing or empty `name`'],
    [withChange((f) => (f.nodes = {})), '`nodes` must be an array'],
    [withChange((f) => delete f.edges), '`edges` must be an array'],
    [withChange((f) => (f.nodes[1] = 'x')), 'nodes[1] must be an object'],
    [withChange((f) => (f.nodes[0].id = 7)), 'nodes[0].id must be a string'],
    [
      withChange((f) => (f.nodes[1].type = 'plugin')),
      'nodes[1].type must be one of source / agent / sink',
    ],
    [withChange((f) => delete f.nodes[0].label), 'nodes[0].label must be a string'],
    [
      withChange((f) => (f.nodes[0].position = { x: '1', y: 2 })),
      'nodes[0].position must be { x:number, y:number }',
    ],
    [
      withChange((f) => delete f.nodes[1].position),
      'nodes[1].position must be { x:number, y:number }',
    ],
    [withChange((f) => (f.edges[0] = null)), 'edges[0] must be an object'],
    [withChange((f) => (f.edges[0].source = 1)), 'edges[0].source must be a string'],
    [withChange((f) => delete f.edges[0].target), 'edges[0].target must be a string'],
    [
      withChange((f) => (f.edges[0].source = 'ghost')),
      'edges[0].source "ghost" has no matching node',
    ],
    [
      withChange((f) => (f.edges[0].target = 'nobody')),
      'edges[0].target "nobody" has no matching node',
    ],
  ])('%s is refused with %s', (text, expected) => {
    const result = parsePipelineFile(text);
    expect(result.ok).toBe(false);
    if (result.ok) return;
    const filled = result.error.text.replace(/\{\{(\w+)\}\}/g, (_m, k: string) =>
      String(result.error.values?.[k]),
    );
    expect(filled).toBe(expected);
  });

  it('reports the parser message for broken JSON', () => {
    const result = parsePipelineFile('{"schemaVersion": 1,');
    expect(result.ok).toBe(false);
    if (!result.ok) {
      expect(result.error.key).toBe('');
      expect(result.error.text).not.toBe('');
    }
  });

  it('accepts a valid file and turns it into canvas content', () => {
    const result = parsePipelineFile(
      withChange((f) => {
        f.nodes[0].config = { engine: 'imap' };
        f.nodes[0].subType = 'email';
        f.nodes[1].config = { model: 'x' };
        f.edges.push({ id: 'keep', source: 'a', target: 's', topic: 't' });
      }),
    );
    expect(result.ok).toBe(true);
    if (!result.ok) return;
    const { nodes, edges } = fileToCanvas(result.file);
    expect(nodes[0]).toMatchObject({ id: 's', type: 'source', position: { x: 1, y: 2 } });
    expect(nodes[0]!.data).toMatchObject({
      subLabel: 'email',
      connectorConfig: { engine: 'imap' },
    });
    expect(nodes[1]!.data).toMatchObject({ agentConfig: { model: 'x' } });
    expect(nodes[1]!.data.connectorConfig).toBeUndefined();
    expect(edges.map((e) => e.id)).toEqual(['edge-s-a-0', 'keep']);
    expect(edges[0]!.type).toBe('flow');
  });
});

describe('export file', () => {
  it('masks non-empty secrets, drops empty ones, recurses into objects and copies arrays', () => {
    expect(
      maskSecrets({
        password: 'hunter2',
        apiKey: '',
        API_KEY: 'k',
        'private-key': 5,
        nested: { Authorization: 'Bearer x', clientSecret: 's', host: 'h' },
        list: [{ token: 'kept as is' }],
        credentialsFile: 'c',
        port: 25,
      }),
    ).toEqual({
      password: '***',
      API_KEY: '***',
      nested: { Authorization: '***', clientSecret: '***', host: 'h' },
      list: [{ token: 'kept as is' }],
      credentialsFile: '***',
      port: 25,
    });
  });

  it('builds the document with merged config, rounded positions and edge topics', () => {
    const nodes = [
      node(
        's',
        'source',
        'In',
        { subLabel: 'email', connectorConfig: { password: 'p', apiKey: '' } },
        { x: 1.6, y: 2.4 },
      ),
      node('a', 'custom', '', { engine: 'llm', agentConfig: { model: 'm' } }),
      node('k', 'sink', 'Out'),
    ];
    const file = buildExportFile(
      'Fraud',
      'd',
      nodes,
      [edge('s', 'a', 'topic-1')],
      new Date('2025-06-01T09:30:00Z'),
    );
    expect(file).toMatchObject({
      schemaVersion: 1,
      exportedAt: '2025-06-01T09:30:00.000Z',
      name: 'Fraud',
    });
    expect(file.nodes[0]).toMatchObject({
      type: 'source',
      position: { x: 2, y: 2 },
      config: { password: '***' },
    });
    expect(file.nodes[0]!.config).not.toHaveProperty('apiKey');
    expect(file.nodes[1]).toMatchObject({
      type: 'agent',
      label: 'a',
      engine: 'llm',
      config: { model: 'm' },
    });
    expect(file.nodes[2]).not.toHaveProperty('config');
    expect(file.edges).toEqual([{ id: 'edge-s-a', source: 's', target: 'a', topic: 'topic-1' }]);
    expect(exportText(file)).toContain('\n  "schemaVersion": 1');
  });

  it('round-trips through its own import', () => {
    const nodes = [
      node('s', 'source', 'In', { subLabel: 'webhook' }),
      node('a', 'agent', 'A', { subLabel: 'llm', engine: 'llm' }),
    ];
    const edges = [edge('s', 'a', 'orvex.in.to.a')];
    const parsed = parsePipelineFile(exportText(buildExportFile('Round', '', nodes, edges)));
    expect(parsed.ok).toBe(true);
    if (!parsed.ok) return;
    const back = fileToCanvas(parsed.file);
    expect(back.nodes.map((n) => [n.id, n.type, n.data.label, n.data.subLabel])).toEqual([
      ['s', 'source', 'In', 'webhook'],
      ['a', 'agent', 'A', 'llm'],
    ]);
    expect(back.edges.map((e) => [e.source, e.target, e.data?.topic])).toEqual([
      ['s', 'a', 'orvex.in.to.a'],
    ]);
  });
});
