import { describe, expect, it } from 'vitest';
import {
  agentBody,
  agentStatus,
  normalizeAgent,
  normalizeAgents,
  visibleAgents,
} from './agentRecord';

describe('agentStatus', () => {
  it.each([
    ['running', 'running'],
    ['RUNNING', 'running'],
    ['Stopped', 'stopped'],
    [undefined, 'stopped'],
    [null, 'stopped'],
    ['', 'stopped'],
    ['paused', 'error'],
    ['deployed', 'error'],
    ['error', 'error'],
    [3, 'error'],
  ])('%j becomes %s', (raw, expected) => {
    expect(agentStatus(raw)).toBe(expected);
  });
});

describe('normalizeAgent', () => {
  it('fills absent fields and keeps the given ones', () => {
    expect(normalizeAgent({ id: 'a1', name: 'Fraud' })).toEqual({
      id: 'a1',
      name: 'Fraud',
      description: '',
      status: 'stopped',
      engineType: '',
      inputTopic: '',
      outputTopic: '',
      createdAt: '',
      lastActive: null,
      system: false,
      config: {},
    });
    const full = {
      id: 'a2',
      name: 'Sorter',
      description: 'd',
      status: 'Running',
      engineType: 'stream',
      inputTopic: 'in',
      outputTopic: 'out',
      createdAt: '2026-01-01T00:00:00Z',
      lastActive: '2026-01-02T00:00:00Z',
      system: true,
      config: { rules: [] },
    };
    expect(normalizeAgent(full)).toEqual({ ...full, status: 'running' });
  });

  it.each([
    ['an array config', { id: 'a', name: 'n', config: [1] }, {}],
    ['a text config', { id: 'a', name: 'n', config: 'x' }, {}],
    ['a null config', { id: 'a', name: 'n', config: null }, {}],
  ])('drops %s', (_label, raw, config) => {
    expect(normalizeAgent(raw)?.config).toEqual(config);
  });

  it.each([
    ['no id', { name: 'n' }],
    ['an empty id', { id: '', name: 'n' }],
    ['a numeric id', { id: 7, name: 'n' }],
    ['no name', { id: 'a' }],
    ['an empty name', { id: 'a', name: '' }],
    ['a non-text name', { id: 'a', name: 42 }],
    ['null', null],
    ['an array', [{ id: 'a', name: 'n' }]],
    ['text', 'agent'],
  ])('rejects a record with %s', (_label, raw) => {
    expect(normalizeAgent(raw)).toBeNull();
  });

  it('keeps the valid entries of a list in order', () => {
    const list = normalizeAgents([{ id: 'b', name: 'B' }, { id: 'x' }, { id: 'a', name: 'A' }]);
    expect(list.map((agent) => agent.id)).toEqual(['b', 'a']);
  });
});

describe('visibleAgents', () => {
  it('hides flagged and reserved system agents, not look-alikes', () => {
    const list = normalizeAgents([
      { id: '1', name: 'orvex-chat' },
      { id: '2', name: 'orvex-alert' },
      { id: '3', name: 'helper', system: true },
      { id: '4', name: 'Orvex-Chat' },
      { id: '5', name: 'orvex-chat-copy' },
      { id: '6', name: 'plain', system: 'true' },
    ]);
    expect(visibleAgents(list).map((agent) => agent.id)).toEqual(['4', '5', '6']);
  });
});

describe('agentBody', () => {
  const fields = {
    name: 'n',
    description: '',
    inputTopic: 'i',
    outputTopic: '',
    engineType: 'llm',
  };

  it('sends the configuration only when it has keys', () => {
    expect(agentBody({ ...fields, config: {} })).toEqual(fields);
    expect(agentBody(fields)).toEqual(fields);
    expect(agentBody({ ...fields, config: { model: 'm' } })).toEqual({
      ...fields,
      config: { model: 'm' },
    });
  });
});
