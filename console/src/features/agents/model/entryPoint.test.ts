import { describe, expect, it } from 'vitest';
import { entryPointHint } from './entryPoint';

const me = { id: 'a1', inputTopic: 'orders' };
const counts = (eventCount: number, eventCount24h: number) => [
  { topic: 'orders', eventCount, eventCount24h },
  { topic: 'other', eventCount: 90, eventCount24h: 90 },
];

describe('entryPointHint', () => {
  it.each([
    ['a webhook topic', [], counts(1, 1), ['orders'], { kind: 'webhook', topic: 'orders' }],
    [
      'a published topic with counts lowered by the marker',
      [],
      counts(43, 5),
      [],
      { kind: 'entry', topic: 'orders', total: 42, last24h: 4 },
    ],
    [
      'a topic with traffic only before the last day',
      [],
      counts(10, 0),
      [],
      { kind: 'entry', topic: 'orders', total: 9, last24h: 0 },
    ],
    ['only the marker event recorded', [], counts(1, 1), [], { kind: 'deadEnd', topic: 'orders' }],
    ['a topic with no counts at all', [], [], [], { kind: 'deadEnd', topic: 'orders' }],
    [
      'the agent itself writing its input',
      [{ id: 'a1', outputTopic: 'orders' }],
      counts(1, 1),
      [],
      { kind: 'deadEnd', topic: 'orders' },
    ],
    [
      'another agent writing a different topic',
      [{ id: 'b2', outputTopic: 'orders-out' }],
      counts(1, 1),
      ['other'],
      { kind: 'deadEnd', topic: 'orders' },
    ],
  ])('%s', (_name, agents, topics, webhooks, expected) => {
    expect(entryPointHint(me, agents, topics, webhooks)).toEqual(expected);
  });

  it.each([
    ['another agent feeds the input', me, [{ id: 'b2', outputTopic: 'orders' }]],
    ['the agent reads no topic', { id: 'a1', inputTopic: '  ' }, []],
  ])('no hint when %s', (_name, agent, agents) => {
    expect(entryPointHint(agent, agents, counts(50, 50), ['orders'])).toBeNull();
  });
});
