import { describe, expect, it } from 'vitest';
import { otherSettings, pvscView, samplePayload } from './agentConfigView';

describe('otherSettings', () => {
  it.each([
    [
      'only keys shown elsewhere',
      { model: 'm', rules: [], pvscEnabled: true, monthlyBudget: 9 },
      null,
    ],
    ['null values are left out', { retries: null, mcpTools: ['a/b'] }, { mcpTools: ['a/b'] }],
    [
      'falsy values are kept',
      { dryRun: false, limit: 0, tag: '' },
      { dryRun: false, limit: 0, tag: '' },
    ],
    ['nothing at all', {}, null],
  ])('%s', (_name, config, expected) => {
    expect(otherSettings(config)).toEqual(expected);
  });
});

describe('pvscView', () => {
  it.each([
    [
      'enabled without a domain',
      { pvscEnabled: true },
      { enabled: true, domain: '', subDomain: '' },
    ],
    [
      'a domain while disabled',
      { domain: 'finance', subDomain: 'cards' },
      { enabled: false, domain: 'finance', subDomain: 'cards' },
    ],
    [
      'agentDomain wins over domain',
      { pvsc: true, agentDomain: 'risk', domain: 'x' },
      { enabled: true, domain: 'risk', subDomain: '' },
    ],
    ['neither enabled nor a domain', { agentSubDomain: 'cards', pvscEnabled: 'yes' }, null],
  ])('%s', (_name, config, expected) => {
    expect(pvscView(config)).toEqual(expected);
  });
});

describe('samplePayload', () => {
  it.each([
    ['llm', { message: 'Hello! What can you do?' }],
    ['mcp', { action: 'ping' }],
    ['rule-based', { amount: 150, currency: 'EUR' }],
    ['', { amount: 150, currency: 'EUR' }],
    ['stream', { amount: 150, currency: 'EUR' }],
  ])('%j starts with its sample', (engine, sample) => {
    expect(JSON.parse(samplePayload(engine))).toEqual(sample);
  });
});
