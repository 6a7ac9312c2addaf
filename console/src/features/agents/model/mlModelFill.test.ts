import { describe, expect, it } from 'vitest';
import { pickModel, type ModelSchema } from './mlModelFill';
import { defaultSettings, type MlPredictSettings } from './streamingTypes';

const models: ModelSchema[] = [
  { name: 'churn', inputFields: ['age', 'spend'], outputField: 'churnScore' },
  { name: 'fraud', inputFields: ['amount'], outputField: 'fraudScore' },
  { name: 'bare', inputFields: [] },
];

function settings(patch: Partial<MlPredictSettings> = {}): MlPredictSettings {
  return { ...defaultSettings('mlPredict'), ...patch };
}

describe('picking an uploaded model', () => {
  const cases: [
    string,
    MlPredictSettings,
    string,
    Pick<MlPredictSettings, 'inputFields' | 'outputField'>,
  ][] = [
    [
      'fills untouched defaults',
      settings(),
      'churn',
      { inputFields: 'age, spend', outputField: 'churnScore' },
    ],
    [
      'keeps fields the user typed',
      settings({ inputFields: 'x, y', outputField: 'mine' }),
      'churn',
      { inputFields: 'x, y', outputField: 'mine' },
    ],
    [
      'keeps a typed output while filling default inputs',
      settings({ outputField: 'mine' }),
      'fraud',
      { inputFields: 'amount', outputField: 'mine' },
    ],
    [
      'refills what the previous model filled',
      settings({ model: 'churn', inputFields: 'age, spend', outputField: 'churnScore' }),
      'fraud',
      { inputFields: 'amount', outputField: 'fraudScore' },
    ],
    [
      'keeps fields edited after the previous model filled them',
      settings({ model: 'churn', inputFields: 'age', outputField: 'churnScore' }),
      'fraud',
      { inputFields: 'age', outputField: 'fraudScore' },
    ],
    [
      'a model without schemas changes nothing else',
      settings(),
      'bare',
      { inputFields: 'feature1, feature2', outputField: 'prediction' },
    ],
  ];
  it.each(cases)('%s', (_name, before, name, fields) => {
    expect(pickModel(before, models, name)).toEqual({ ...before, model: name, ...fields });
  });
});
