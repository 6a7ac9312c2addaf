import { describe, expect, it } from 'vitest';
import type { Agent } from './agentRecord';
import { diffCell, diffValues, liveSnapshot, revisionDiff } from './revisionDiff';

const agent: Agent = {
  id: 'a1',
  name: 'Router',
  description: 'Routes orders',
  status: 'running',
  engineType: 'rule-based',
  inputTopic: 'orders',
  outputTopic: 'routed',
  createdAt: '2026-01-01T00:00:00Z',
  lastActive: null,
  system: false,
  config: { rules: [{ condition: 'amount > 100' }], stopOnFirstMatch: true, limits: { max: 5 } },
};

describe('revisionDiff', () => {
  it('a revision equal to the live agent shows no difference', () => {
    expect(revisionDiff(JSON.stringify(liveSnapshot(agent)), agent)).toEqual([]);
  });

  it('walks nested objects in sorted order with dotted paths', () => {
    const old = {
      ...liveSnapshot(agent),
      name: 'Old router',
      config: { rules: [{ condition: 'amount > 50' }], limits: { max: 3, min: 1 } },
    };
    expect(revisionDiff(JSON.stringify(old), agent)).toEqual([
      { path: 'config.limits.max', atRevision: '3', current: '5' },
      { path: 'config.limits.min', atRevision: '1', current: '∅' },
      {
        path: 'config.rules',
        atRevision: '[{"condition":"amount > 50"}]',
        current: '[{"condition":"amount > 100"}]',
      },
      { path: 'config.stopOnFirstMatch', atRevision: '∅', current: 'true' },
      { path: 'name', atRevision: 'Old router', current: 'Router' },
    ]);
  });

  it('an unreadable revision counts as an empty snapshot', () => {
    const paths = revisionDiff('{not json', agent).map((row) => row.path);
    expect(paths).toEqual(['config', 'description', 'engine', 'inputTopic', 'name', 'outputTopic']);
  });
});

describe('diffValues', () => {
  it.each([
    [
      'object against array',
      { a: 1 },
      [1],
      [{ path: '(root)', atRevision: '{"a":1}', current: '[1]' }],
    ],
    [
      'null against object',
      null,
      { a: 1 },
      [{ path: '(root)', atRevision: 'null', current: '{"a":1}' }],
    ],
    [
      'arrays differ by order',
      [1, 2],
      [2, 1],
      [{ path: '(root)', atRevision: '[1,2]', current: '[2,1]' }],
    ],
    ['key order alone is no difference', { a: 1, b: { c: 2 } }, { b: { c: 2 }, a: 1 }, []],
    ['null against absent', { a: null }, {}, [{ path: 'a', atRevision: 'null', current: '∅' }]],
  ])('%s', (_name, before, after, expected) => {
    expect(diffValues(before, after)).toEqual(expected);
  });
});

describe('diffCell', () => {
  it.each([
    ['absent', undefined, '∅'],
    ['null', null, 'null'],
    ['a text shown without quotes', 'hello', 'hello'],
    ['a number', 0, '0'],
    ['a text of exactly 300 characters', 'x'.repeat(300), 'x'.repeat(300)],
    ['a longer text', 'y'.repeat(301), `${'y'.repeat(300)}…`],
    [
      'long JSON',
      { text: 'z'.repeat(400) },
      `${JSON.stringify({ text: 'z'.repeat(400) }).slice(0, 300)}…`,
    ],
  ])('%s', (_name, value, expected) => {
    expect(diffCell(value)).toBe(expected);
  });
});
