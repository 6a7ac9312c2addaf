import { describe, expect, it } from 'vitest';
import { readMlModels, readWasmModules } from './streamingCatalog';

describe('uploaded model and module lists', () => {
  it.each([
    [null, []],
    [{ models: 'none' }, []],
    [
      {
        models: [
          {
            name: 'churn',
            inputSchema: { age: 'f32', spend: 'f32' },
            outputSchema: { score: 'f32', label: 'i64' },
          },
          { name: 'bare' },
          { name: 'listed', inputSchema: ['a'], outputSchema: [] },
          { inputSchema: { x: 'f32' } },
          { name: '' },
          'stray',
        ],
      },
      [
        { name: 'churn', inputFields: ['age', 'spend'], outputField: 'score' },
        { name: 'bare', inputFields: [] },
        { name: 'listed', inputFields: [] },
      ],
    ],
  ])('models from %j', (answer, models) => {
    expect(readMlModels(answer)).toEqual(models);
  });

  it.each([
    [undefined, []],
    [
      { modules: [{ name: 'scrub' }, { name: 7 }, {}, null, { name: 'mask', version: '2' }] },
      ['scrub', 'mask'],
    ],
  ])('modules from %j', (answer, names) => {
    expect(readWasmModules(answer)).toEqual(names);
  });
});
