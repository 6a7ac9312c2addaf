import { describe, expect, it } from 'vitest';
import type { Agent } from '../../agents/model/agentRecord';
import { rebindsForEdge } from './agentRebind';
import { node } from './testGraph';

function agent(partial: Partial<Agent>): Agent {
  return {
    id: 'x',
    name: 'x',
    description: 'd',
    status: 'stopped',
    engineType: 'llm',
    inputTopic: '',
    outputTopic: '',
    createdAt: '',
    lastActive: null,
    system: false,
    config: {},
    ...partial,
  };
}

describe('rebindsForEdge', () => {
  const src = node('s', 'source', 'Orders');
  it.each([
    ['an agent without input subscribes to the edge topic', {}, {}, [['t1', 'input', 'topic']]],
    ['an agent with its own input keeps it', { inputTopic: 'mine' }, {}, []],
    [
      'persona topics follow the edge',
      { inputTopic: 'mine', config: { topicsAreFromPersona: true } },
      {},
      [['t1', 'input', 'topic']],
    ],
    [
      'no change when already subscribed',
      { inputTopic: 'topic', config: { topicsAreFromPersona: true } },
      {},
      [],
    ],
    ['a pinned input topic on the node wins', {}, { inputTopic: 'pinned' }, []],
  ])('%s', (_name, agentFields, nodeConfig, expected) => {
    const target = node('t1', 'agent', 'Check', { agentConfig: nodeConfig });
    const agents = [agent({ id: 't1', name: 'Check', ...agentFields })];
    const plan = rebindsForEdge(src, target, 'topic', null, agents);
    expect(plan.map((r) => [r.agent.id, r.side, r.topic])).toEqual(expected);
  });

  it('subscribes the target to the source output when the source had one', () => {
    const target = node('t1', 'agent', 'Check');
    const plan = rebindsForEdge(src, target, 'edge-topic', 'src-out', [agent({ id: 't1' })]);
    expect(plan[0]!.body).toMatchObject({
      inputTopic: 'src-out',
      name: 'x',
      description: 'd',
      engineType: 'llm',
    });
  });

  it('gives a source agent without output the edge topic, unless its node pins another', () => {
    const from = node('a1', 'agent', 'A');
    const to = node('k', 'sink');
    const agents = [agent({ id: 'a1', name: 'A' })];
    expect(
      rebindsForEdge(from, to, 'e', null, agents).map((r) => [r.side, r.body.outputTopic]),
    ).toEqual([['output', 'e']]);
    const pinned = node('a1', 'agent', 'A', { agentConfig: { outputTopic: 'other' } });
    expect(rebindsForEdge(pinned, to, 'e', null, agents)).toEqual([]);
    expect(rebindsForEdge(from, to, 'e', 'already', agents)).toEqual([]);
  });
});
