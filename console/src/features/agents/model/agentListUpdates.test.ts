import { describe, expect, it } from 'vitest';
import { normalizeAgents } from './agentRecord';
import {
  prependAgent,
  removeAgent,
  replaceAgent,
  statusAfterStart,
  statusAfterStop,
  withStatus,
} from './agentListUpdates';

const list = normalizeAgents([
  { id: 'a', name: 'Alpha', status: 'running', inputTopic: 'orders' },
  { id: 'b', name: 'Beta', status: 'stopped' },
]);

describe('list updates', () => {
  it('puts a new agent first and drops an older copy of it', () => {
    const [beta] = normalizeAgents([{ id: 'b', name: 'Beta 2' }]);
    expect(prependAgent(list, beta!).map((agent) => agent.name)).toEqual(['Beta 2', 'Alpha']);
  });

  it('replaces with a whole answer, merges a partial one, keeps the entry otherwise', () => {
    const whole = replaceAgent(list, 'a', { id: 'a', name: 'Alpha 2' });
    expect(whole[0]).toMatchObject({ name: 'Alpha 2', inputTopic: '', status: 'stopped' });
    const partial = replaceAgent(list, 'a', { description: 'now described' });
    expect(partial[0]).toMatchObject({
      name: 'Alpha',
      description: 'now described',
      inputTopic: 'orders',
      status: 'running',
    });
    expect(replaceAgent(list, 'a', null)[0]).toBe(list[0]);
    expect(replaceAgent(list, 'a', { name: '' })[0]).toBe(list[0]);
    expect(replaceAgent(list, 'a', {})[1]).toBe(list[1]);
  });

  it('removes only the named agent', () => {
    expect(removeAgent(list, 'a').map((agent) => agent.id)).toEqual(['b']);
    expect(removeAgent(list, 'zz')).toEqual(list);
  });

  it('sets a status on one agent', () => {
    expect(withStatus(list, 'b', 'error').map((agent) => agent.status)).toEqual([
      'running',
      'error',
    ]);
  });
});

describe('status after start and stop', () => {
  it.each([
    [{ status: 'running' }, 'running', 'running'],
    [{ status: 'error' }, 'error', 'error'],
    [{ status: 'ERROR' }, 'error', 'error'],
    [{ status: 'stopped' }, 'running', 'stopped'],
    [{ status: 'paused' }, 'running', 'stopped'],
    [{}, 'running', 'stopped'],
    [null, 'running', 'stopped'],
  ])('answer %j: start gives %s, stop gives %s', (answer, started, stopped) => {
    expect(statusAfterStart(answer)).toBe(started);
    expect(statusAfterStop(answer)).toBe(stopped);
  });
});
