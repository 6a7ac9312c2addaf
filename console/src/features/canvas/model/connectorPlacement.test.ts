import { describe, expect, it } from 'vitest';
import { placeConnectors, type ConnectorPick } from './connectorPlacement';
import type { CanvasNode } from './types';

const node = (id: string, type: string, y: number): CanvasNode => ({
  id,
  type,
  position: { x: 400, y },
  data: { label: id },
});
const src = (kind: string): ConnectorPick => ({ type: 'source', kind, label: `${kind} in` });
const sink = (kind: string): ConnectorPick => ({ type: 'sink', kind, label: `${kind} out` });

describe('placeConnectors', () => {
  it.each([
    {
      name: 'an empty canvas starts both columns at the top',
      existing: [],
      picks: [src('kafka'), sink('email')],
      expected: [
        [80, 50],
        [920, 50],
      ],
    },
    {
      name: 'each column stacks below the lowest node of its own type, wherever it stands',
      existing: [node('s1', 'source', 300), node('s2', 'source', 90), node('a', 'agent', 700)],
      picks: [src('mqtt'), sink('s3')],
      expected: [
        [80, 430],
        [920, 50],
      ],
    },
    {
      name: 'a mixed batch keeps stacking within itself, type by type',
      existing: [node('k', 'sink', 10)],
      picks: [src('email'), sink('http'), src('s3'), sink('kafka'), src('http')],
      expected: [
        [80, 50],
        [920, 140],
        [80, 180],
        [920, 270],
        [80, 310],
      ],
    },
    {
      name: 'agents do not push the columns down',
      existing: [node('a', 'agent', 900)],
      picks: [sink('dashboard')],
      expected: [[920, 50]],
    },
  ])('$name', ({ existing, picks, expected }) => {
    const placed = placeConnectors(existing, picks, 1700000000000);
    expect(placed.map((n) => [n.position.x, n.position.y])).toEqual(expected);
  });

  it('names each node by type, time and batch index, labelled like a palette drop', () => {
    const placed = placeConnectors([], [src('webhook'), sink('telegram')], 1234);
    expect(placed).toEqual([
      {
        id: 'source-1234-0',
        type: 'source',
        position: { x: 80, y: 50 },
        data: { label: 'webhook in', subLabel: 'webhook' },
      },
      {
        id: 'sink-1234-1',
        type: 'sink',
        position: { x: 920, y: 50 },
        data: { label: 'telegram out', subLabel: 'telegram' },
      },
    ]);
  });
});
