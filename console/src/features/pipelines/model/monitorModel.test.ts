import { describe, expect, it } from 'vitest';
import { buildMonitorModel, readAgentList, relativeTime, shortTopic } from './monitorModel';

const t = (_key: string, text: string, values?: Record<string, unknown>): string =>
  text.replace(/\{\{(\w+)\}\}/g, (_m, k: string) => String(values?.[k]));

describe('monitor model', () => {
  const agents = [
    { id: 'a1', name: 'Ingest', status: 'RUNNING', inputTopic: 'raw', outputTopic: 'clean' },
    {
      id: 'a2',
      name: 'Score',
      status: 'running',
      engineType: 'llm',
      inputTopic: 'clean',
      outputTopic: 'scored',
    },
    { id: 'a3', name: 'Store', status: 'stopped', inputTopic: 'scored', outputTopic: null },
    { id: 'a4', name: 'Alert', status: 'running', inputTopic: 'scored', outputTopic: 'alerts' },
  ];
  const stats = [
    { topic: 'raw', eventCount: 11, eventCount24h: 6, lastEventAt: 1000 },
    { topic: 'clean', eventCount: 5, eventCount24h: 1, lastEventAt: 5000 },
    { topic: 'alerts', eventCount: 3, eventCount24h: 3, lastEventAt: 2000 },
    { topic: 'extra', eventCount: 2, eventCount24h: 2, lastEventAt: 9000 },
  ];

  it('joins agents in agentIds order, lowers counts and classifies active roles', () => {
    const model = buildMonitorModel(
      [{ id: 'p', name: 'P', agentIds: ['a4', 'missing', 'a1', 'a3'], topics: [' ', 'extra'] }],
      agents,
      stats,
      [{ id: 'a4', type: 'sink' }],
    );
    const [card] = model.cards;
    expect(card?.agents.map((a) => a.id)).toEqual(['a4', 'a1', 'a3']);
    // raw 5/10, alerts 2/2, extra 1/1, clean 0/4 (busiest in 24 h first)
    expect(card?.topics.map((x) => [x.topic, x.eventCount24h])).toEqual([
      ['raw', 5],
      ['alerts', 2],
      ['extra', 1],
      ['clean', 0],
    ]);
    expect(card?.events24h).toBe(8);
    expect(card?.events).toBe(10 + 4 + 2 + 1);
    expect(card?.lastActivity).toBe(9000);
    // a4 is a sink by graph type; a1 consumes "raw" that no agent produces → source; a3 stopped.
    expect(card?.active).toEqual({ agents: 0, sources: 1, sinks: 1 });
    expect(model.totals).toEqual({ pipelines: 1, agents: 0, sources: 1, sinks: 1, events24h: 8 });
  });

  it('sorts pipelines by last activity, idle ones last', () => {
    const model = buildMonitorModel(
      [
        { id: 'idle', name: 'Idle' },
        { id: 'old', name: 'Old', topics: ['raw'] },
        { id: 'new', name: 'New', topics: ['extra'] },
      ],
      [],
      stats,
      [],
    );
    expect(model.cards.map((c) => c.pipeline.id)).toEqual(['new', 'old', 'idle']);
  });

  it('reads the agent list in its three shapes', () => {
    expect(readAgentList([{ id: 'x' }])).toHaveLength(1);
    expect(readAgentList({ items: [{ id: 'x' }] })).toHaveLength(1);
    expect(readAgentList({ agents: [{ id: 'x' }, { id: 'y' }] })).toHaveLength(2);
    expect(readAgentList({ nothing: true })).toEqual([]);
  });
});

describe('monitor texts', () => {
  it.each([
    [null, 'never'],
    [0, 'just now'],
    [4_999, 'just now'],
    [5_000, '5s ago'],
    [59_999, '59s ago'],
    [60_000, '1m ago'],
    [3_599_000, '59m ago'],
    [3_600_000, '1h ago'],
    [86_400_000, '1d ago'],
  ])('%s ms ago → %s', (ago, text) => {
    const now = 10_000_000_000;
    expect(relativeTime(ago === null ? null : now - ago, now, t)).toBe(text);
  });

  it('shortens long topics to their last 20 characters', () => {
    expect(shortTopic('a'.repeat(24))).toBe('a'.repeat(24));
    expect(shortTopic('orders.enriched.europe.west.v2')).toBe('… iched.europe.west.v2');
  });
});
