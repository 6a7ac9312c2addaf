import { describe, expect, it } from 'vitest';
import { mergeEdge, mergeNode } from './liveMerge';
import { edge, node } from './testGraph';

describe('live metrics on the drawing', () => {
  const n = node('a', 'agent', 'A', { status: 'stopped', eventRate: 0 });
  const e = edge('s', 'a');

  it('keeps the same objects when the metrics repeat what the drawing shows', () => {
    const metrics = {
      nodes: { a: { status: 'stopped', eventRate: 0 } },
      edges: { [e.id]: { status: 'idle', eventRate: 0 } },
    };
    expect(mergeNode(n, metrics)).toBe(n);
    expect(mergeEdge(e, metrics)).toBe(e);
    expect(mergeNode(node('other', 'agent'), metrics)).toEqual(node('other', 'agent'));
  });

  it('takes new values for the matching ids', () => {
    const metrics = {
      nodes: { a: { status: 'running', eventRate: 12, pvscStatus: 'ACCEPTED' } },
      edges: { [e.id]: { status: 'flowing', eventRate: 12 } },
    };
    expect(mergeNode(n, metrics).data).toMatchObject({
      label: 'A',
      status: 'running',
      eventRate: 12,
      pvscStatus: 'ACCEPTED',
    });
    expect(mergeEdge(e, metrics).data).toMatchObject({
      topic: 's.a',
      status: 'flowing',
      eventRate: 12,
    });
  });
});
