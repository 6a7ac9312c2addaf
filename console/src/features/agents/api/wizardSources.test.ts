import { describe, expect, it } from 'vitest';
import { readInstalledModels, readPvscDomains, readWizardSettings } from './wizardSources';

describe('readPvscDomains', () => {
  it('keeps domains whose role is not excluded, in any case, with sub-domains as a list or a map', () => {
    const answer = {
      domains: [
        {
          key: 'retail',
          displayName: 'Retail',
          pvscRole: 'standard',
          subDomains: { eu: { key: 'eu', displayName: 'Europe' }, us: { key: 'us' } },
        },
        { key: 'hr', displayName: 'HR', pvscRole: 'EXCLUDED', subDomains: [] },
        {
          key: 'bank',
          pvscRole: 'compliance',
          subDomains: [{ key: 'cards', displayName: 'Cards' }, {}],
        },
        { displayName: 'No key', pvscRole: 'standard' },
      ],
    };
    expect(readPvscDomains(answer)).toEqual([
      {
        key: 'retail',
        displayName: 'Retail',
        pvscRole: 'standard',
        subDomains: [
          { key: 'eu', displayName: 'Europe' },
          { key: 'us', displayName: 'us' },
        ],
      },
      {
        key: 'bank',
        displayName: 'bank',
        pvscRole: 'compliance',
        subDomains: [{ key: 'cards', displayName: 'Cards' }],
      },
    ]);
  });

  it.each([null, {}, { domains: {} }])('answers none for %j', (answer) => {
    expect(readPvscDomains(answer)).toEqual([]);
  });
});

describe('readWizardSettings', () => {
  it.each([
    [
      'advanced configuration and the global model',
      { general: { advancedConfiguration: true }, llm: { provider: 'ollama', model: 'llama3' } },
      { advancedConfiguration: true, llmProvider: 'ollama', llmModel: 'llama3' },
    ],
    [
      'only a literal true turns advanced configuration on',
      { general: { advancedConfiguration: 'true' }, llm: { provider: 7 } },
      { advancedConfiguration: false, llmProvider: '', llmModel: '' },
    ],
    ['nothing', null, { advancedConfiguration: false, llmProvider: '', llmModel: '' }],
  ])('%s', (_, answer, settings) => {
    expect(readWizardSettings(answer)).toEqual(settings);
  });
});

describe('readInstalledModels', () => {
  it('lists the named installed models in order', () => {
    const answer = {
      installed: [{ name: 'llama3:8b' }, { size: 3 }, { name: 'phi3' }],
      available: [{ name: 'x' }],
    };
    expect(readInstalledModels(answer)).toEqual(['llama3:8b', 'phi3']);
  });
});
