import { describe, expect, it } from 'vitest';
import { defaultWizardState, type WizardState } from './wizardDraft';
import { stepValid } from './wizardSteps';

const state = (change: Partial<WizardState>): WizardState => ({
  ...defaultWizardState(),
  ...change,
});
const ctx = { streamingValid: true, advanced: false };

describe('stepValid', () => {
  it.each<[string, number, Partial<WizardState>, boolean]>([
    ['describe needs a name', 1, { dataSource: 'orders' }, false],
    ['describe needs a data source', 1, { name: 'A', dataSource: '  ' }, false],
    ['describe with both', 1, { name: 'A', dataSource: 'orders' }, true],
    ['rules that parse', 3, {}, true],
    ['rules that do not parse', 3, { rulesJson: '[{' }, false],
    ['LLM without instructions', 3, { engine: 'llm', llmInstructions: ' ' }, false],
    ['LLM with instructions', 3, { engine: 'llm', llmInstructions: 'Do it' }, true],
    ['MCP with nothing', 3, { engine: 'mcp' }, false],
    ['MCP with a tool', 3, { engine: 'mcp', mcpTools: ['search'] }, true],
    ['MCP with an https address', 3, { engine: 'mcp', mcpServerUrl: ' https://x/mcp' }, true],
    ['MCP with another scheme', 3, { engine: 'mcp', mcpServerUrl: 'ftp://x' }, false],
    ['engine and review steps', 2, { engine: 'mcp' }, true],
  ])('%s', (_, step, change, valid) => {
    expect(stepValid(step, state(change), ctx)).toBe(valid);
  });

  it('asks for a domain only when the guardian block is shown and on', () => {
    const on = state({ pvscEnabled: true });
    expect(stepValid(3, on, { ...ctx, advanced: true })).toBe(false);
    expect(stepValid(3, { ...on, agentDomain: 'retail' }, { ...ctx, advanced: true })).toBe(true);
    expect(stepValid(3, on, ctx)).toBe(true);
  });

  it("takes the streaming form's verdict on the streaming engine only", () => {
    const invalid = { ...ctx, streamingValid: false };
    expect(stepValid(3, state({ engine: 'streaming' }), invalid)).toBe(false);
    expect(stepValid(3, state({ engine: 'rule-based' }), invalid)).toBe(true);
  });
});
