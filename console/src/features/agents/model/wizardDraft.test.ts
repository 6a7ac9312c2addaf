import { afterEach, describe, expect, it } from 'vitest';
import {
  DRAFT_KEY,
  defaultWizardState,
  isDefaultState,
  loadDraft,
  saveDraft,
  type WizardState,
} from './wizardDraft';

const DAY = 24 * 60 * 60 * 1000;
const NOW = Date.parse('2026-03-10T12:00:00Z');

afterEach(() => window.localStorage.clear());

function store(value: unknown): void {
  window.localStorage.setItem(DRAFT_KEY, typeof value === 'string' ? value : JSON.stringify(value));
}

describe('isDefaultState', () => {
  it('holds for a fresh state', () => expect(isDefaultState(defaultWizardState())).toBe(true));

  it.each<[string, Partial<WizardState>]>([
    ['a name', { name: 'A' }],
    ['a description', { description: 'd' }],
    ['a data source', { dataSource: 'orders' }],
    ['an MCP server address', { mcpServerUrl: 'http://x' }],
    ['a provider', { llmProvider: 'ollama' }],
    ['a model', { llmModel: 'm' }],
    ['instructions', { llmInstructions: 'be brief' }],
    ['a domain', { agentDomain: 'retail' }],
    ['a sub-domain', { agentSubDomain: 'eu' }],
    ['the guardian toggle', { pvscEnabled: true }],
    ['another engine', { engine: 'llm' }],
    ['a streaming kind other than window', { streamingSpecJson: '{"kind":"join"}' }],
    ['a later step', { wizardStep: 2 }],
    ['another data source mode', { dataSourceMode: 'existing' }],
  ])('does not hold with %s', (_, change) => {
    expect(isDefaultState({ ...defaultWizardState(), ...change })).toBe(false);
  });

  it.each<[string, Partial<WizardState>]>([
    ['the window kind', { streamingSpecJson: '{"kind":"window"}' }],
    ['unticked stop-on-first-match', { stopOnFirstMatch: false }],
    ['a sink tick', { isSinkAgent: true }],
  ])('still holds with %s', (_, change) => {
    expect(isDefaultState({ ...defaultWizardState(), ...change })).toBe(true);
  });
});

describe('saveDraft', () => {
  it('writes a changed state with its time and removes the entry once all is default again', () => {
    saveDraft({ ...defaultWizardState(), name: 'Fraud' }, NOW);
    const stored = JSON.parse(window.localStorage.getItem(DRAFT_KEY) ?? 'null');
    expect(stored).toMatchObject({ name: 'Fraud', savedAt: NOW, wizardStep: 1 });
    saveDraft(defaultWizardState(), NOW);
    expect(window.localStorage.getItem(DRAFT_KEY)).toBeNull();
  });
});

describe('loadDraft', () => {
  const draft = { ...defaultWizardState(), name: 'Fraud', wizardStep: 3 };

  it.each([
    ['yesterday', NOW - DAY],
    ['just under seven days ago', NOW - 7 * DAY + 60_000],
    ['yesterday as an ISO time', new Date(NOW - DAY).toISOString()],
  ])('restores a draft saved %s', (_, savedAt) => {
    store({ ...draft, savedAt });
    expect(loadDraft(NOW)?.state).toEqual(draft);
    expect(window.localStorage.getItem(DRAFT_KEY)).not.toBeNull();
  });

  it.each([
    ['saved 8 days ago', { ...draft, savedAt: NOW - 8 * DAY }],
    ['saved exactly 7 days ago', { ...draft, savedAt: NOW - 7 * DAY }],
    ['without a time', { ...draft }],
    ['that is not JSON', '{"name": "Fr'],
    ['that is not an object', '42'],
  ])('deletes a draft %s', (_, value) => {
    store(value);
    expect(loadDraft(NOW)).toBeNull();
    expect(window.localStorage.getItem(DRAFT_KEY)).toBeNull();
  });

  it('keeps defaults for fields of the wrong type or unknown values', () => {
    store({
      name: 7,
      engine: 'quantum',
      dataSourceMode: 'x',
      wizardStep: 9,
      description: 'ok',
      savedAt: NOW,
    });
    expect(loadDraft(NOW)?.state).toEqual({
      ...defaultWizardState(),
      description: 'ok',
      wizardStep: 4,
    });
  });
});
