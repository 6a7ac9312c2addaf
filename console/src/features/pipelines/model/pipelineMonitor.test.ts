// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { classifyPipelineNode, compactNumber, pipelineTopics } from './pipelineMonitor';

const produced = new Set(['orders.clean']);
const consumed = new Set(['orders.raw', 'orders.clean']);

describe('classifyPipelineNode', () => {
  it.each([
    [{ id: 'a', nodeType: 'sink', engineType: 'llm' }, 'sink'],
    [{ id: 'a', nodeType: 'source' }, 'source'],
    [{ id: 'a', engineType: 'llm', inputTopic: 'orders.raw' }, 'agent'],
    [{ id: 'a', engineType: 'webhook', inputTopic: 'orders.raw' }, 'source'],
    [{ id: 'a', inputTopic: 'orders.clean', outputTopic: 'alerts' }, 'sink'],
    [{ id: 'a', inputTopic: 'orders.clean', outputTopic: 'orders.clean' }, 'agent'],
    [{ id: 'a' }, 'agent'],
  ])('%j is a %s', (agent, role) => {
    expect(classifyPipelineNode(agent, produced, consumed)).toBe(role);
  });
});

describe('pipeline topics', () => {
  it('lowers counts by the marker event, never below 0, busiest first', () => {
    const stats = [
      { topic: 'a', eventCount: 1, eventCount24h: 1 },
      { topic: 'b', eventCount: 10, eventCount24h: 5 },
      { topic: 'other', eventCount: 99, eventCount24h: 99 },
      { topic: 'c', eventCount: 0 },
    ];
    expect(pipelineTopics(new Set(['a', 'b', 'c']), stats)).toEqual([
      { topic: 'b', eventCount: 9, eventCount24h: 4 },
      { topic: 'a', eventCount: 0, eventCount24h: 0 },
      { topic: 'c', eventCount: 0, eventCount24h: 0 },
    ]);
  });
});

describe('compactNumber', () => {
  it.each([
    [0, '0'],
    [999, '999'],
    [1000, '1.0K'],
    [1250, '1.3K'],
    [999_999, '1000.0K'],
    [1_000_000, '1.0M'],
    [2_450_000, '2.5M'],
  ])('%d → %s', (n, text) => {
    expect(compactNumber(n)).toBe(text);
  });
});
