import { describe, expect, it } from 'vitest';
import type { Agent } from './agentRecord';
import { prefillFromAgent } from './wizardPrefill';

const agent = (change: Partial<Agent>): Agent => ({
  id: 'a1',
  name: 'Router',
  description: 'routes',
  status: 'stopped',
  engineType: 'rule-based',
  inputTopic: 'orders',
  outputTopic: 'orders-out',
  createdAt: '',
  lastActive: null,
  system: false,
  config: {},
  ...change,
});

describe('prefillFromAgent', () => {
  it.each([
    ['stream reads as streaming', { engineType: 'stream' }, { engine: 'streaming' }],
    ['an unknown engine becomes rule-based', { engineType: 'quantum' }, { engine: 'rule-based' }],
    ['a blank output topic marks a sink', { outputTopic: '  ' }, { isSinkAgent: true }],
    [
      'the input topic is the data source, chosen as existing',
      {},
      { dataSource: 'orders', dataSourceMode: 'existing', isSinkAgent: false },
    ],
    [
      'the older instructions key fills the prompt',
      { config: { instructions: 'old words' } },
      { llmInstructions: 'old words' },
    ],
    [
      'systemPrompt wins over instructions',
      { config: { systemPrompt: 'new', instructions: 'old' } },
      { llmInstructions: 'new' },
    ],
    [
      'stop-on-first-match stays on unless stored false',
      { config: { stopOnFirstMatch: false } },
      { stopOnFirstMatch: false },
    ],
    ['no stored flag keeps it on', { config: {} }, { stopOnFirstMatch: true }],
    [
      'MCP tools keep their names only; the address and guardian fields carry over',
      {
        config: {
          mcpTools: ['search', 3, 'fetch'],
          mcpServerUrl: 'http://x',
          pvscEnabled: true,
          domain: 'ops',
          subDomain: 'eu',
        },
      },
      {
        mcpTools: ['search', 'fetch'],
        mcpServerUrl: 'http://x',
        pvscEnabled: true,
        agentDomain: 'ops',
        agentSubDomain: 'eu',
      },
    ],
  ] as const)('%s', (_, change, expected) => {
    expect(prefillFromAgent(agent(change as Partial<Agent>)).state).toMatchObject(expected);
  });

  it('reads stored rules for the builder, and offers the default rule when there are none', () => {
    const stored = [{ condition: 'x > 1', actions: [{ type: 'emit', target: 'big' }] }];
    const withRules = prefillFromAgent(agent({ config: { rules: stored } }));
    expect(withRules.rules.map((r) => r.condition)).toEqual(['x > 1']);
    expect(JSON.parse(withRules.state.rulesJson)).toEqual(stored);
    const without = prefillFromAgent(agent({ engineType: 'mcp' }));
    expect(without.rules.map((r) => r.condition)).toEqual(['amount > 100']);
  });
});
