import { describe, expect, it } from 'vitest';
import type { Agent } from '../../agents/model/agentRecord';
import { connectionRefusal, newEdgeTopic, suggestionPartner } from './connectionRules';
import { edge, node } from './testGraph';

const src = node('s', 'source', 'Order Intake');
const a1 = node('a1', 'agent', 'Fraud Check!');
const a2 = node('a2', 'agent', 'Router');
const out = node('k', 'sink', 'Alerts');

function agent(partial: Partial<Agent>): Agent {
  return {
    id: 'x',
    name: 'x',
    description: '',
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

describe('connectionRefusal', () => {
  it.each([
    ['missing target', src, undefined, [], 'Missing source or target node'],
    ['self', a1, a1, [], 'Cannot connect a node to itself'],
    ['from a sink', out, a1, [], 'Outputs cannot send data'],
    ['into a source', a1, src, [], 'Sources cannot receive data'],
    ['source straight to sink', src, out, [], 'Connect source to an agent first'],
    ['duplicate', src, a1, [edge('s', 'a1')], 'Connection already exists'],
    ['unknown type counts as agent', node('p', 'plugin'), out, [], null],
    ['source to agent', src, a1, [edge('a1', 's')], null],
    ['agent to agent', a1, a2, [], null],
    ['agent to sink', a2, out, [], null],
  ] as const)('%s', (_name, from, to, edges, refusal) => {
    expect(connectionRefusal(from, to, [...edges])?.text ?? null).toBe(refusal);
  });
});

describe('newEdgeTopic', () => {
  it('prefers the configured output topic, then the server agent, then the default', () => {
    const configured = node('a1', 'agent', 'Fraud Check!', {
      agentConfig: { outputTopic: ' fraud ' },
    });
    expect(newEdgeTopic(configured, out, [])).toBe('fraud');
    const agents = [agent({ id: 'a1', name: 'Fraud Check!', outputTopic: 'server-out' })];
    expect(newEdgeTopic(a1, out, agents)).toBe('server-out');
    expect(
      newEdgeTopic(
        node('a1', 'agent', 'Fraud Check!', { agentConfig: { outputTopic: '  ' } }),
        out,
        [],
      ),
    ).toBe('orvex.fraud-check.to.alerts');
    expect(newEdgeTopic(src, a1, [agent({ name: 'Order Intake', outputTopic: '' })])).toBe(
      'orvex.order-intake.to.fraud-check',
    );
  });
});

describe('suggestionPartner', () => {
  it.each([
    ['an agent takes the first source without an outgoing edge', [src, a1], [], 'a1', 's'],
    ['else the first agent not feeding an agent', [src, a1, a2], [edge('s', 'a1')], 'a2', 'a1'],
    [
      'an agent already feeding an agent is skipped',
      [a1, a2, node('a3', 'agent')],
      [edge('a1', 'a2')],
      'a3',
      'a2',
    ],
    [
      'a sink takes the first agent not feeding a sink',
      [a1, a2, out, node('k0', 'sink')],
      [edge('a1', 'k0')],
      'k',
      'a2',
    ],
    ['a source gets none', [src, a1], [], 's', undefined],
    ['a lone sink gets none', [out], [], 'k', undefined],
  ] as const)('%s', (_name, nodes, edges, addedId, partner) => {
    const all = [...nodes];
    const added = all.find((n) => n.id === addedId)!;
    expect(suggestionPartner(added, all, [...edges])?.id).toBe(partner);
  });
});
