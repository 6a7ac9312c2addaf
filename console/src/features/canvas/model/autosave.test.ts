import { beforeEach, describe, expect, it } from 'vitest';
import { autosaveKey, readAutosave, toAutosave, writeAutosave } from './autosave';
import { edge, node } from './testGraph';

const meta = { loadedPipelineId: 'p1', name: 'N', description: 'D' };

describe('browser autosave', () => {
  beforeEach(() => localStorage.clear());

  it('is kept per organisation and round-trips with rounded positions', () => {
    const nodes = [{ ...node('a', '', 'A', {}, { x: 1.4, y: 2.6 }), selected: true }];
    const edges = [{ ...edge('a', 'b'), type: undefined, label: 'x' }];
    writeAutosave('org-1', toAutosave(nodes, edges, meta));
    expect(readAutosave('org-2')).toBeNull();
    const back = readAutosave('org-1')!;
    expect(back.nodes).toEqual([
      { id: 'a', type: 'agent', position: { x: 1, y: 3 }, data: { label: 'A' } },
    ]);
    expect(back.edges[0]).toMatchObject({ type: 'flow', label: 'x' });
    expect(back).toMatchObject({
      loadedPipelineId: 'p1',
      activePipelineName: 'N',
      activePipelineDescription: 'D',
    });
  });

  it.each([
    ['default scope takes the legacy value', null, true],
    ['another scope deletes it', 'org-1', false],
  ])('legacy key: %s', (_name, scope, found) => {
    localStorage.setItem('orvex-pipeline-canvas', JSON.stringify({ nodes: [], edges: [] }));
    expect(readAutosave(scope) !== null).toBe(found);
    expect(localStorage.getItem('orvex-pipeline-canvas')).toBeNull();
    expect(localStorage.getItem(autosaveKey(null)) !== null).toBe(found);
  });

  it.each(['not json', '{"nodes":[]}', '[]'])('treats %s as no autosave', (text) => {
    localStorage.setItem(autosaveKey(null), text);
    expect(readAutosave(null)).toBeNull();
  });
});
