import { describe, expect, it } from 'vitest';
import { englishText, joinIssues, validateOperators } from './operatorValidation';

function issuesOf(list: unknown[]): string[] {
  const result = validateOperators(list);
  return result.ok ? [] : result.issues.map(englishText);
}

describe('operator types', () => {
  it.each([
    ['filter', 'filter'],
    ['FILTER', 'filter'],
    ['flat-map', 'flatMap'],
    ['flat_map', 'flatMap'],
    ['FlatMap', 'flatMap'],
    ['key-by', 'keyBy'],
    ['pattern', 'cep'],
    ['enrich-async', 'enrichAsync'],
    ['broadcast_join', 'broadcastJoin'],
    ['cdc_join', 'cdcJoin'],
    ['stream-table-cdc-join', 'cdcJoin'],
    ['map_llm', 'mapLlm'],
    ['mcp_call', 'mcpCall'],
    ['ML_PREDICT', 'mlPredict'],
    ['ml-train', 'mlTrain'],
    ['fanout', 'explode'],
    ['distinct', 'dedup'],
  ])('%s is read as %s', (type, canonical) => {
    const fields: Record<string, Record<string, unknown>> = {
      filter: { condition: 'x' },
      flatMap: { splitField: 'items' },
      keyBy: { field: 'k' },
      cep: { sequence: [{ match: 'a' }] },
      enrichAsync: { url: 'https://x' },
      broadcastJoin: { joinKeyField: 'id' },
      cdcJoin: { source: 's', joinKey: 'id' },
      mapLlm: { prompt: 'p', outputField: 'o' },
      mcpCall: { tool: 't' },
      mlPredict: { model: 'm', inputFields: ['a'], outputField: 'o' },
      mlTrain: { model: 'm', inputFields: ['a'], labelField: 'l' },
      explode: { arrayField: 'a', elementField: 'e' },
      dedup: { key: 'id' },
    };
    const result = validateOperators([{ type, ...fields[canonical] }]);
    expect(result.ok && result.operators[0]?.type).toBe(canonical);
  });

  it('names every canonical type for an unknown one', () => {
    expect(issuesOf([{ type: 'iterate' }])).toEqual([
      'Operator #1 has unknown type "iterate" — valid types: filter, map, flatMap, keyBy, window, cep, enrich, enrichAsync, branch, broadcastJoin, cdcJoin, mapLlm, extract, mcpCall, mlPredict, mlTrain, bandit, wasm, publish, explode, reduce, aggregate, dedup, join, process',
    ]);
  });

  it.each([
    [42, 'Operator at index 0 must be a JSON object, got number.'],
    [null, 'Operator at index 0 must be a JSON object, got null.'],
    [['filter'], 'Operator at index 0 must be a JSON object, got array.'],
    [{ condition: 'x' }, 'Operator at index 0 is missing a string "type" field.'],
    [{ type: 7 }, 'Operator at index 0 is missing a string "type" field.'],
  ])('%j', (operator, issue) => {
    expect(issuesOf([operator])).toEqual([issue]);
  });
});

describe('operator fields', () => {
  it('suggests "field" for a misspelt keyBy key and reports it missing', () => {
    expect(issuesOf([{ type: 'keyBy', feild: 'user' }])).toEqual([
      'Operator #1 (keyBy): unknown field "feild" — did you mean "field"?',
      'Operator #1 (keyBy): missing required field "field".',
    ]);
  });

  it.each([
    ['one edit away', { type: 'filter', conditon: 'x' }, 'did you mean "condition"?'],
    [
      'another case',
      { type: 'enrich', lookupTopic: 't', KEYFIELD: 'k' },
      'did you mean "keyField"?',
    ],
    [
      'contained in a field',
      { type: 'window', spec: 'tumbling(1s)', aggregation: {} },
      'did you mean "aggregations"?',
    ],
    [
      'containing a field',
      { type: 'wasm', module: 'm', moduleName: 'x' },
      'did you mean "module"?',
    ],
    [
      'nothing close',
      { type: 'explode', arrayField: 'a', elementField: 'e', colour: 'red' },
      'valid fields: arrayField, elementField',
    ],
  ])('unknown field %s', (_name, operator, hint) => {
    expect(issuesOf([operator])[0]).toMatch(
      new RegExp(`unknown field ".*" — ${hint.replace(/[?()]/g, '\\$&')}$`),
    );
  });

  it.each([
    [{ type: 'filter', condition: 3 }, 'field "condition" — expected string, got number'],
    [
      { type: 'enrichAsync', url: 'u', parallelism: '4' },
      'field "parallelism" — expected number, got string',
    ],
    [
      { type: 'bandit', arms: ['a'], dropRewardEvents: 'yes' },
      'field "dropRewardEvents" — expected boolean, got string',
    ],
    [
      { type: 'dedup', key: 'id', window: true },
      'field "window" — expected string or number, got boolean',
    ],
    [{ type: 'map', fields: ['a'] }, 'field "fields" — expected object, got array'],
    [
      { type: 'map', fields: { k: 1 } },
      'field "fields" — expected all values to be strings, "k" is number',
    ],
    [{ type: 'cep', sequence: [] }, 'field "sequence" — expected non-empty array, got array'],
    [{ type: 'branch', branches: 'x' }, 'field "branches" — expected non-empty array, got string'],
    [
      { type: 'cep', sequence: [{ match: 'a' }, 'b'] },
      'field "sequence" — expected all items to be objects, item 1 is string',
    ],
    [
      { type: 'bandit', arms: ['a', null] },
      'field "arms" — expected all items to be strings, item 1 is null',
    ],
  ])('%j has the wrong kind', (operator, problem) => {
    const issues = issuesOf([operator]);
    expect(issues).toHaveLength(1);
    expect(issues[0]).toMatch(/^Operator #1 \(\w+\): /);
    expect(issues[0]?.endsWith(problem)).toBe(true);
  });

  it.each([
    [{ type: 'join', leftTopic: 'a' }, ['rightTopic', 'window']],
    [{ type: 'extract' }, ['instruction', 'schema']],
    [{ type: 'mlTrain', model: 'm' }, ['inputFields', 'labelField']],
    [{ type: 'process' }, ['timeout']],
    [{ type: 'publish' }, ['platforms']],
  ])('%j misses its required fields', (operator, fields) => {
    expect(issuesOf([operator])).toEqual(
      fields.map((field) => `Operator #1 (${operator.type}): missing required field "${field}".`),
    );
  });

  it('allows name on every operator and leftTopicHint on enrich', () => {
    const result = validateOperators([
      { type: 'enrich', name: 'users', lookupTopic: 't', keyField: 'k', leftTopicHint: 'l' },
    ]);
    expect(result.ok).toBe(true);
  });
});

describe('extra rules', () => {
  const cases: [string, Record<string, unknown>, string | null][] = [
    [
      'map without fields or targetType',
      { type: 'map' },
      'map operator does nothing — provide a "fields" object (e.g. {"out":"value"}) or a "targetType" string',
    ],
    ['map with a target type', { type: 'map', targetType: 'json' }, null],
    ['blank url', { type: 'enrichAsync', url: '  ' }, 'url must not be blank'],
    ['ordering in any case', { type: 'enrichAsync', url: 'u', ordering: 'unordered' }, null],
    [
      'bad ordering',
      { type: 'mapLlm', prompt: 'p', outputField: 'o', ordering: 'fifo' },
      'ordering must be PRESERVE_INPUT or UNORDERED',
    ],
    [
      'bad onFailure',
      { type: 'publish', platforms: [{}], onFailure: 'retry' },
      'onFailure must be EMIT_ERROR, DROP or PASS_THROUGH',
    ],
    [
      'onFailure in lower case',
      { type: 'extract', instruction: 'i', schema: {}, onFailure: 'pass_through' },
      null,
    ],
    [
      'branch without a topic',
      { type: 'branch', branches: [{ condition: 'x', topic: ' ' }] },
      'each branch needs a non-blank "condition" and "topic"',
    ],
    ['branch complete', { type: 'branch', branches: [{ condition: 'x', topic: 't' }] }, null],
    [
      'refresh mode',
      { type: 'broadcastJoin', joinKeyField: 'id', refreshMode: 'hourly' },
      'refreshMode must be cdc, periodic or explicit',
    ],
    [
      'cdc join with neither key',
      { type: 'cdcJoin', source: 's' },
      'joinKey (or keyField) must not be blank',
    ],
    ['mcp args not an object', { type: 'mcpCall', tool: 't', args: [1] }, 'args must be an object'],
    ['mcp args object', { type: 'mcpCall', tool: 't', args: { q: 1 } }, null],
    [
      'bandit policy',
      { type: 'bandit', arms: ['a'], policy: 'thompson' },
      'policy must be ucb1 or epsilon_greedy',
    ],
    [
      'bandit policy spelt with a dash',
      { type: 'bandit', arms: ['a'], policy: 'Epsilon-Greedy' },
      null,
    ],
    [
      'bandit epsilon above 1',
      { type: 'bandit', arms: ['a'], epsilon: 1.5 },
      'epsilon must be within [0, 1]',
    ],
    ['bandit epsilon at 0', { type: 'bandit', arms: ['a'], epsilon: 0 }, null],
    [
      'reduce function',
      { type: 'reduce', function: 'median', field: 'x' },
      'function must be one of sum, min, max, first, last, count, concat',
    ],
    ['reduce without field', { type: 'reduce', function: 'SUM' }, 'function sum needs "field"'],
    ['reduce count needs no field', { type: 'reduce', function: 'count' }, null],
    [
      'empty aggregations',
      { type: 'aggregate', aggregations: {} },
      'aggregations must not be empty',
    ],
    [
      'dedup blank key',
      { type: 'dedup', key: ' ' },
      'key must be a non-blank string or a non-empty list',
    ],
    [
      'dedup empty list',
      { type: 'dedup', key: [] },
      'key must be a non-blank string or a non-empty list',
    ],
    ['dedup key list', { type: 'dedup', key: ['a', 'b'] }, null],
    [
      'join type',
      { type: 'join', leftTopic: 'a', rightTopic: 'b', window: '1m', joinType: 'outer' },
      'joinType must be inner, left, right or full',
    ],
    [
      'process timer',
      { type: 'process', timeout: '5m', timer: 'cpu' },
      'timer must be processing or event',
    ],
    ['process timer alias', { type: 'process', timeout: '5m', timer: 'WallClock' }, null],
    [
      'process onTimeout',
      { type: 'process', timeout: 5, onTimeout: 'panic' },
      'onTimeout must be emit, drop, none or noop',
    ],
    ['process timeout not positive', { type: 'process', timeout: 0 }, 'timeout must be positive'],
  ];
  it.each(cases)('%s', (_name, operator, rule) => {
    const type = String(operator.type);
    expect(issuesOf([operator])).toEqual(rule === null ? [] : [`Operator #1 (${type}): ${rule}`]);
  });
});

describe('valid chains', () => {
  it('come back with canonical types and keys', () => {
    const result = validateOperators([
      { type: 'KEY_BY', field: 'user' },
      { type: 'cdc-join', source: 'pg', keyField: 'cid' },
    ]);
    expect(result).toEqual({
      ok: true,
      operators: [
        { type: 'keyBy', field: 'user' },
        { type: 'cdcJoin', source: 'pg', joinKey: 'cid' },
      ],
    });
  });

  it('collect the issues of every operator, numbered from 1', () => {
    const issues = issuesOf([{ type: 'filter', condition: 'ok' }, 'x', { type: 'keyBy' }]);
    expect(joinIssues(issues)).toBe(
      [
        '• Operator at index 1 must be a JSON object, got string.',
        '• Operator #3 (keyBy): missing required field "field".',
      ].join('\n'),
    );
  });

  it('show a single issue without a bullet', () => {
    expect(joinIssues(['only one'])).toBe('only one');
  });
});
