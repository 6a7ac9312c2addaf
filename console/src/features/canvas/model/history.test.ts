import { describe, expect, it } from 'vitest';
import { autoLayoutPipeline } from './autoLayoutPipeline';
import { emptyHistory, HISTORY_LIMIT, record, redo, undo, type Snapshot } from './history';
import { edge, node } from './testGraph';

const empty: Snapshot = { nodes: [], edges: [] };

describe('canvas history', () => {
  it('undoes and redoes add, move, connect, delete and auto-layout in order', () => {
    const added: Snapshot = { nodes: [node('s', 'source'), node('a', 'agent')], edges: [] };
    const moved: Snapshot = {
      nodes: [node('s', 'source', 's', {}, { x: 300, y: 10 }), added.nodes[1]!],
      edges: [],
    };
    const connected: Snapshot = { ...moved, edges: [edge('s', 'a')] };
    const deleted: Snapshot = { nodes: [moved.nodes[0]!], edges: [] };
    const laidOut: Snapshot = { nodes: autoLayoutPipeline(deleted.nodes, []), edges: [] };
    const steps = [added, moved, connected, deleted, laidOut];
    let h = emptyHistory(empty);
    for (const s of steps) h = record(h, s);
    for (const s of [...steps].reverse()) {
      expect(h.present).toBe(s);
      h = undo(h);
    }
    expect(h.present).toBe(empty);
    expect(undo(h)).toBe(h);
    for (const s of steps) {
      h = redo(h);
      expect(h.present).toBe(s);
    }
    expect(redo(h)).toBe(h);
  });

  it('a new record empties redo, and an unchanged snapshot is not a step', () => {
    let h = record(emptyHistory(empty), { nodes: [node('a', 'agent')], edges: [] });
    h = undo(h);
    h = record(h, { nodes: [node('b', 'agent')], edges: [] });
    expect(h.future).toEqual([]);
    const same = record(h, { nodes: [{ ...node('b', 'agent'), selected: true }], edges: [] });
    expect(same).toBe(h);
  });

  it(`keeps only the last ${HISTORY_LIMIT} undo steps`, () => {
    let h = emptyHistory(empty);
    for (let i = 1; i <= 51; i += 1) h = record(h, { nodes: [node(`n${i}`, 'agent')], edges: [] });
    expect(h.past).toHaveLength(50);
    for (let i = 0; i < 50; i += 1) h = undo(h);
    expect(h.present.nodes[0]!.id).toBe('n1');
    expect(undo(h)).toBe(h);
  });
});
