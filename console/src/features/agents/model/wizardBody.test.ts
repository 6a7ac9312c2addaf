import { describe, expect, it } from 'vitest';
import { newRule } from './rules';
import { buildAgentBody, type BodyContext } from './wizardBody';
import { defaultWizardState, type WizardState } from './wizardDraft';

const ctx: BodyContext = { advanced: false, editing: false, knownTopics: [], rules: [] };
const state = (change: Partial<WizardState>): WizardState => ({
  ...defaultWizardState(),
  name: 'Fraud Detector',
  dataSource: 'Incoming Orders!',
  ...change,
});

describe('buildAgentBody', () => {
  it.each([
    ['a blank name', { name: '  ' }],
    ['a blank data source', { dataSource: ' ' }],
  ])('refuses %s', (_, change) => {
    expect(buildAgentBody(state(change), ctx)).toEqual({ ok: false, error: 'required' });
  });

  it.each<
    [string, Partial<WizardState>, Partial<BodyContext>, Record<string, unknown> | undefined]
  >([
    [
      'rule-based with the default rules text',
      {},
      {},
      { rules: [{ condition: 'amount > 100', action: 'emit' }], stopOnFirstMatch: true },
    ],
    [
      'rule-based: the builder rules win over the text; unticked stop is left out',
      { stopOnFirstMatch: false },
      { rules: [{ ...newRule('x'), condition: 'amount > 5' }] },
      {
        rules: [
          {
            condition: 'amount > 5',
            label: '',
            priority: 0,
            actions: [{ type: 'emit', target: 'x', data: {}, label: '' }],
          },
        ],
      },
    ],
    [
      'rule-based: an empty rules array is left out',
      { rulesJson: '[]', stopOnFirstMatch: false },
      {},
      undefined,
    ],
    [
      'rule-based: unparsable rules are left out',
      { rulesJson: '[{', stopOnFirstMatch: false },
      {},
      undefined,
    ],
    [
      'LLM without advanced configuration is checked in the domain of its name',
      {
        engine: 'llm',
        llmProvider: 'ollama',
        llmModel: 'llama3',
        llmInstructions: '  Flag fraud.  ',
      },
      {},
      {
        provider: 'ollama',
        model: 'llama3',
        systemPrompt: 'Flag fraud.',
        pvscEnabled: true,
        domain: 'fraud-detector',
      },
    ],
    [
      'LLM with advanced configuration and the toggle off has no guardian fields',
      { engine: 'llm', llmInstructions: 'x', agentDomain: 'retail' },
      { advanced: true },
      { systemPrompt: 'x' },
    ],
    [
      'guardian on with advanced configuration carries domain and sub-domain',
      {
        pvscEnabled: true,
        agentDomain: ' retail ',
        agentSubDomain: 'eu',
        stopOnFirstMatch: false,
        rulesJson: '[]',
      },
      { advanced: true },
      { pvscEnabled: true, domain: 'retail', subDomain: 'eu' },
    ],
    [
      'MCP carries tools and the trimmed address',
      { engine: 'mcp', mcpTools: ['search'], mcpServerUrl: ' http://127.0.0.1:9/mcp ' },
      {},
      { mcpTools: ['search'], mcpServerUrl: 'http://127.0.0.1:9/mcp' },
    ],
    [
      'streaming carries the form fields',
      { engine: 'streaming' },
      { streamingConfig: { operators: [{ type: 'filter', condition: 'x > 1' }] } },
      { operators: [{ type: 'filter', condition: 'x > 1' }] },
    ],
  ])('%s', (_, change, context, config) => {
    const result = buildAgentBody(state(change), { ...ctx, ...context });
    expect(result.ok).toBe(true);
    if (result.ok) expect(result.body.config).toEqual(config);
  });

  it('sends trimmed texts, derived topics and the engine', () => {
    const result = buildAgentBody(
      state({ name: ' Fraud Detector ', description: ' d ', isSinkAgent: true, engine: 'mcp' }),
      ctx,
    );
    expect(result).toEqual({
      ok: true,
      body: {
        name: 'Fraud Detector',
        description: 'd',
        inputTopic: 'incoming-orders',
        outputTopic: '',
        engineType: 'mcp',
      },
    });
  });
});
