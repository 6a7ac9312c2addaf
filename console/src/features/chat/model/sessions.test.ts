import { describe, expect, it } from 'vitest';
import type { ChatSession } from '../../agents/store/useAgentStore';
import { agentHue, filterSessions, relativeTime } from './sessions';

function session(id: string, title: string, lastMessage: string, agentName: string): ChatSession {
  return {
    id,
    title,
    agentId: 'a',
    agentName,
    createdAt: '',
    updatedAt: '',
    lastMessage,
    lastAssistantPreview: '',
    messageCount: 0,
    hasNegativeFeedback: false,
  };
}

const sessions = [
  session('1', 'Q3 plan', 'budget numbers', 'Orvex Assistant'),
  session('2', 'Invoices', 'late payments', 'billing-bot'),
  session('3', '', 'plan the billing', 'support'),
];

describe('filterSessions', () => {
  it.each([
    { query: '', ids: ['1', '2', '3'] },
    { query: '   ', ids: ['1', '2', '3'] },
    { query: 'plan', ids: ['1', '3'] },
    { query: 'PLAN budget', ids: ['1'] },
    // Words may come from different fields: title and agent name together.
    { query: 'invoices billing', ids: ['2'] },
    { query: 'plan billing', ids: ['3'] },
    { query: 'plan nothing', ids: [] },
  ])('"$query" keeps $ids', ({ query, ids }) => {
    expect(filterSessions(sessions, query).map((s) => s.id)).toEqual(ids);
  });
});

describe('agentHue', () => {
  it.each([
    { id: '', hue: 0 },
    { id: 'a', hue: 97 },
    { id: 'hello', hue: 322 },
    // The hash wraps past 32 bits and turns negative; the hue stays in 0–359.
    { id: 'agent-7f3c', hue: 273 },
    { id: 'support-bot', hue: 239 },
    { id: 'polygenelubricants', hue: 128 },
  ])('$id → $hue', ({ id, hue }) => {
    expect(agentHue(id)).toBe(hue);
  });
});

describe('relativeTime', () => {
  const now = new Date(2026, 6, 10, 9, 30, 0);
  const at = (...parts: [number, number, number, number]) =>
    new Date(2026, parts[0], parts[1], parts[2], parts[3]).toISOString();
  it.each([
    { iso: new Date(2026, 6, 10, 9, 29, 1).toISOString(), expected: { kind: 'now' } },
    { iso: at(6, 10, 9, 29), expected: { kind: 'minutes', count: 1 } },
    { iso: at(6, 10, 9, 0), expected: { kind: 'minutes', count: 30 } },
    { iso: at(6, 10, 0, 10), expected: { kind: 'hours', count: 9 } },
    // Ten hours ago but on the previous calendar day.
    { iso: at(6, 9, 23, 30), expected: { kind: 'yesterday' } },
    { iso: at(6, 4, 12, 0), expected: { kind: 'days', count: 6 } },
    { iso: 'not a date', expected: { kind: 'now' } },
  ])('$iso → $expected', ({ iso, expected }) => {
    expect(relativeTime(iso, now)).toEqual(expected);
  });

  it('gives a date from seven days on', () => {
    const iso = at(6, 3, 9, 30);
    expect(relativeTime(iso, now)).toEqual({ kind: 'date', date: new Date(iso) });
  });
});
