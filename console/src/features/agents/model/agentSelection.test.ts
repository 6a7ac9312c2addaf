import { describe, expect, it } from 'vitest';
import { normalizeAgents } from './agentRecord';
import { bulkTargets, headerCheck, keepPresent, toggleAll, toggleOne } from './agentSelection';

const agents = normalizeAgents([
  { id: 'a', name: 'A', status: 'running' },
  { id: 'b', name: 'B', status: 'stopped' },
  { id: 'c', name: 'C', status: 'error' },
  { id: 'd', name: 'D', status: 'running' },
]);

describe('header checkbox', () => {
  it.each<[string[], string[], string]>([
    [[], ['a', 'b'], 'none'],
    [['a'], ['a', 'b'], 'some'],
    [['a', 'b'], ['a', 'b'], 'all'],
    [['c'], ['a', 'b'], 'none'],
    [['a', 'b', 'c'], ['a', 'b'], 'all'],
  ])('selected %j of rows %j is %s', (selected, rows, state) => {
    expect(headerCheck(new Set(selected), rows)).toBe(state);
  });

  it.each<[string[], string[], string[]]>([
    [[], ['a', 'b'], ['a', 'b']],
    [['a'], ['a', 'b'], ['a', 'b']],
    [['a', 'b'], ['a', 'b'], []],
    [['c', 'a', 'b'], ['a', 'b'], ['c']],
    [['c'], ['a'], ['c', 'a']],
  ])('with %j selected, toggling rows %j leaves %j', (selected, rows, after) => {
    expect([...toggleAll(new Set(selected), rows)]).toEqual(after);
  });

  it('toggles one row', () => {
    expect([...toggleOne(new Set(['a']), 'b')]).toEqual(['a', 'b']);
    expect([...toggleOne(new Set(['a', 'b']), 'a')]).toEqual(['b']);
  });
});

describe('keepPresent', () => {
  it('drops ids whose agents vanished', () => {
    expect([...keepPresent(new Set(['a', 'gone', 'c']), agents)]).toEqual(['a', 'c']);
  });

  it('answers the same set when nothing vanished', () => {
    const selected = new Set(['a', 'b']);
    expect(keepPresent(selected, agents)).toBe(selected);
  });
});

describe('bulkTargets', () => {
  it.each<['start' | 'stop' | 'delete', string[], string[]]>([
    ['stop', ['a', 'b', 'c'], ['a']],
    ['start', ['a', 'b', 'c'], ['b', 'c']],
    ['delete', ['a', 'b', 'c'], ['a', 'b', 'c']],
    ['stop', ['b', 'c'], []],
    ['start', ['a', 'd'], []],
    ['stop', ['a', 'd', 'gone'], ['a', 'd']],
  ])('%s with %j selected acts on %j', (action, selected, expected) => {
    expect(bulkTargets(agents, new Set(selected), action)).toEqual(expected);
  });
});
