import { describe, expect, it } from 'vitest';
import type { Agent } from './agentRecord';
import { formFromAgent, parseRulesJson, rulesAsJson, saveBody, type EditForm } from './inlineEdit';

function agent(engineType: string, config: Record<string, unknown>): Agent {
  return {
    id: 'a1',
    name: 'Scorer',
    description: 'Scores',
    status: 'stopped',
    engineType,
    inputTopic: 'in',
    outputTopic: 'out',
    createdAt: '',
    lastActive: null,
    system: false,
    config,
  };
}

function saved(stored: Agent, patch: Partial<EditForm>): unknown {
  const outcome = saveBody(stored, { ...formFromAgent(stored), ...patch });
  return outcome.ok ? outcome.body : outcome.problem.text;
}

describe('formFromAgent', () => {
  it.each([
    [
      'instructions from systemPrompt, model from llmModel',
      agent('llm', { systemPrompt: 'Be brief', llmModel: 'm1' }),
      { instructions: 'Be brief', model: 'm1', temperature: 0.7 },
    ],
    [
      'a stored temperature',
      agent('llm', { instructions: 'x', temperature: 0 }),
      { temperature: 0 },
    ],
    [
      'tools win over a URL',
      agent('mcp', { mcpTools: ['p/t'], url: 'http://h' }),
      { mcpMode: 'tools', mcpTools: ['p/t'], mcpServerUrl: 'http://h' },
    ],
    [
      'a URL alone opens its tab',
      agent('mcp', { serverUrl: 'http://h' }),
      { mcpMode: 'url', mcpServerUrl: 'http://h' },
    ],
    [
      'stopOnFirstMatch only when true',
      agent('rule-based', { stopOnFirstMatch: 'yes' }),
      { stopOnFirstMatch: false },
    ],
    ['an unknown engine', agent('quantum', {}), { engine: 'rule-based', unknownEngine: true }],
    ['no engine is rule-based', agent('', {}), { engine: 'rule-based', unknownEngine: false }],
  ])('%s', (_name, stored, expected) => {
    expect(formFromAgent(stored)).toMatchObject(expected);
  });
});

describe('saveBody', () => {
  it('keeps config keys the form does not show and replaces the engine keys', () => {
    const stored = agent('llm', {
      systemPrompt: 'old',
      llmModel: 'old-model',
      provider: 'openai',
      monthlyBudget: 40,
      pvscEnabled: true,
      custom: { a: 1 },
    });
    expect(saved(stored, { instructions: 'new', model: '', temperature: 1.25 })).toEqual({
      name: 'Scorer',
      description: 'Scores',
      inputTopic: 'in',
      outputTopic: 'out',
      engineType: 'llm',
      config: {
        provider: 'openai',
        monthlyBudget: 40,
        pvscEnabled: true,
        custom: { a: 1 },
        instructions: 'new',
        temperature: 1.25,
      },
    });
  });

  it('switching engine drops the old engine keys but keeps the rest', () => {
    const stored = agent('llm', { instructions: 'x', model: 'm', agentDomain: 'finance' });
    expect(
      saved(stored, { engine: 'mcp', mcpMode: 'url', mcpServerUrl: ' https://mcp.test/x ' }),
    ).toMatchObject({
      engineType: 'mcp',
      config: { agentDomain: 'finance', mcpServerUrl: 'https://mcp.test/x' },
    });
  });

  it('switching to streaming drops the engine keys and keeps the rest', () => {
    const stored = agent('rule-based', {
      rules: [{ condition: 'x' }],
      stopOnFirstMatch: true,
      owner: 'ops',
    });
    expect(saved(stored, { engine: 'streaming' })).toMatchObject({
      engineType: 'streaming',
      config: { owner: 'ops' },
    });
    expect((saved(stored, { engine: 'streaming' }) as { config: object }).config).toEqual({
      owner: 'ops',
    });
  });

  it('a streaming agent saves names and topics and keeps its chain', () => {
    const chain = { operators: [{ type: 'filter', condition: 'x > 1' }] };
    expect(saved(agent('stream', chain), { name: ' Renamed ', inputTopic: ' in2 ' })).toEqual({
      name: 'Renamed',
      description: 'Scores',
      inputTopic: 'in2',
      outputTopic: 'out',
      engineType: 'stream',
      config: chain,
    });
  });

  it.each([
    ['a blank name', agent('llm', { instructions: 'x' }), { name: '  ' }, 'Name is required.'],
    [
      'LLM without instructions',
      agent('llm', {}),
      { instructions: ' ' },
      'Instructions are required for LLM agents.',
    ],
    [
      'MCP without tools',
      agent('mcp', {}),
      { mcpMode: 'tools' },
      'Pick at least one MCP tool or switch to "External server URL".',
    ],
    [
      'MCP with a non-http URL',
      agent('mcp', {}),
      { mcpMode: 'url', mcpServerUrl: 'ftp://h' },
      'A valid http(s) MCP server URL is required.',
    ],
    [
      'MCP with a bare scheme',
      agent('mcp', {}),
      { mcpMode: 'url', mcpServerUrl: 'https://' },
      'A valid http(s) MCP server URL is required.',
    ],
    [
      'rules JSON that is an object without rules',
      agent('rule-based', {}),
      { rulesMode: 'json', rulesJson: '{"stopOnFirstMatch":true}' },
      'Rules must be valid JSON.',
    ],
    [
      'rules JSON that does not parse',
      agent('rule-based', {}),
      { rulesMode: 'json', rulesJson: '[{' },
      'Rules must be valid JSON.',
    ],
  ] as const)('%s is refused', (_name, stored, patch, message) => {
    expect(saved(stored, patch as Partial<EditForm>)).toBe(message);
  });

  it.each([
    [
      'an array keeps the checkbox',
      '[{"condition":"a > 1"}]',
      true,
      { rules: [{ condition: 'a > 1' }], stopOnFirstMatch: true },
    ],
    [
      'an object supplies stopOnFirstMatch',
      '{"stopOnFirstMatch":false,"rules":[]}',
      true,
      { rules: [], stopOnFirstMatch: false },
    ],
    ['blank text sends no rules', '  ', false, { stopOnFirstMatch: false }],
  ])('rules JSON: %s', (_name, rulesJson, checkbox, config) => {
    const stored = agent('rule-based', { rules: [{ condition: 'old' }], budgetNote: 'n' });
    expect(
      saved(stored, { rulesMode: 'json', rulesJson, stopOnFirstMatch: checkbox }),
    ).toMatchObject({
      config: { budgetNote: 'n', ...config },
    });
    const body = saved(stored, { rulesMode: 'json', rulesJson, stopOnFirstMatch: checkbox }) as {
      config: Record<string, unknown>;
    };
    expect(Object.keys(body.config).sort()).toEqual(['budgetNote', ...Object.keys(config)].sort());
  });

  it('the visual editor sends its rules in the stored form', () => {
    const stored = agent('rule-based', {
      rules: '[{"condition":"default","actions":[{"type":"emit","target":"t"}]}]',
    });
    const body = saved(stored, {}) as { config: { rules: unknown[] } };
    expect(body.config.rules).toEqual([
      {
        condition: 'default',
        label: 'default',
        priority: 0,
        actions: [{ type: 'emit', target: 't', data: {}, label: '' }],
      },
    ]);
  });
});

describe('rules JSON switch', () => {
  it('the text written for the visual rules reads back to the same rules and flag', () => {
    const form = formFromAgent(
      agent('rule-based', {
        rules: [{ condition: 'amount > 5', actions: [{ type: 'emit', target: 'big' }] }],
      }),
    );
    const parsed = parseRulesJson(rulesAsJson(form.rules, true));
    expect(parsed?.stopOnFirstMatch).toBe(true);
    expect(parsed?.rules).toHaveLength(1);
    expect(parsed?.rules[0]).toMatchObject({
      condition: 'amount > 5',
      actions: [{ type: 'emit', target: 'big' }],
    });
  });

  it.each([['"rules"'], ['null'], ['{"rules":{}}'], ['not json']])('%s is not rules', (text) => {
    expect(parseRulesJson(text)).toBeNull();
  });
});
