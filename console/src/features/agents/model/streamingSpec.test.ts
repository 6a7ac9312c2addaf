import { describe, expect, it } from 'vitest';
import {
  configToSpec,
  defaultStreamingSpec,
  specToConfig,
  streamingSpecValid,
  STREAMING_KINDS,
  type StreamingSpec,
} from './streamingSpec';
import { parseDurationSeconds, parseWindowSpec } from './durations';
import { triggerFromStored, triggerToStored, type TriggerForm } from './triggers';

describe('stored durations', () => {
  it.each([
    ['90', 90],
    ['90s', 90],
    ['2m', 120],
    ['1H', 3600],
    ['1500ms', 2],
    ['400ms', 1],
    [' 45 S ', 45],
    [30, 30],
  ] as const)('%j reads as %d seconds', (value, seconds) => {
    expect(parseDurationSeconds(value)).toBe(seconds);
  });

  it.each(['', 'soon', '5 days', '1d', null, undefined])('%j is not a duration', (value) => {
    expect(parseDurationSeconds(value)).toBeNull();
  });
});

describe('window specs read back', () => {
  it.each([
    ['tumbling(1m)', { type: 'tumbling', sizeSeconds: 60 }],
    ['tumbling(90s)', { type: 'tumbling', sizeSeconds: 90 }],
    ['sliding(2m, 30s)', { type: 'sliding', sizeSeconds: 120, slideSeconds: 30 }],
    ['SLIDING(1h,5m)', { type: 'sliding', sizeSeconds: 3600, slideSeconds: 300 }],
    ['sliding(40s)', { type: 'sliding', sizeSeconds: 40, slideSeconds: 20 }],
    ['session(45s)', { type: 'session', sizeSeconds: 45, sessionGapSeconds: 45 }],
    ['tumbling(soon)', { type: 'tumbling', sizeSeconds: 60 }],
    [undefined, { type: 'tumbling', sizeSeconds: 60 }],
  ])('%j', (spec, parsed) => {
    expect(parseWindowSpec(spec)).toEqual(parsed);
  });
});

describe('window triggers', () => {
  const stored: [string, TriggerForm, unknown][] = [
    ['on time is stored as nothing', { kind: 'onTime' }, undefined],
    ['early', { kind: 'early', periodSeconds: 5 }, { type: 'early', period: '5s' }],
    ['early below 1 s', { kind: 'early', periodSeconds: 0 }, { type: 'early', period: '1s' }],
    ['late', { kind: 'late', graceSeconds: 0 }, { type: 'late', grace: '0s' }],
    ['count below 1', { kind: 'count', threshold: 0 }, { type: 'count', threshold: 1 }],
    [
      'composed with an on-time child',
      {
        kind: 'composed',
        op: 'both',
        left: { kind: 'onTime' },
        right: { kind: 'count', threshold: 7 },
      },
      {
        type: 'composed',
        op: 'both',
        left: { type: 'ontime' },
        right: { type: 'count', threshold: 7 },
      },
    ],
    [
      'composed with a missing child',
      { kind: 'composed', op: 'either', right: { kind: 'early', periodSeconds: 2 } },
      {
        type: 'composed',
        op: 'either',
        left: { type: 'ontime' },
        right: { type: 'early', period: '2s' },
      },
    ],
  ];
  it.each(stored)('%s', (_name, form, expected) => {
    expect(triggerToStored(form)).toEqual(expected);
  });

  const read: [unknown, TriggerForm][] = [
    ['ontime', { kind: 'onTime' }],
    ['On_Time', { kind: 'onTime' }],
    ['default', { kind: 'onTime' }],
    ['late', { kind: 'late', graceSeconds: 30 }],
    [{}, { kind: 'onTime' }],
    [
      { type: 'early', period: '2m' },
      { kind: 'early', periodSeconds: 120 },
    ],
    [
      { type: 'late', grace: '0s' },
      { kind: 'late', graceSeconds: 0 },
    ],
    [
      { type: 'count', count: 12 },
      { kind: 'count', threshold: 12 },
    ],
    [{ type: 'count' }, { kind: 'count', threshold: 100 }],
    [
      { type: 'compose', op: 'both', left: 'ontime', right: { type: 'count', threshold: 3 } },
      {
        kind: 'composed',
        op: 'both',
        left: { kind: 'onTime' },
        right: { kind: 'count', threshold: 3 },
      },
    ],
    [
      { type: 'composed', op: 'whatever' },
      { kind: 'composed', op: 'either', left: { kind: 'onTime' }, right: { kind: 'onTime' } },
    ],
  ];
  it.each(read)('stored %j reads back', (value, form) => {
    expect(triggerFromStored(value)).toEqual(form);
  });
});

function spec(partial: Partial<StreamingSpec> & Pick<StreamingSpec, 'kind'>): StreamingSpec {
  return { ...defaultStreamingSpec(partial.kind), ...partial };
}

describe('spec to configuration', () => {
  const cases: [string, StreamingSpec, unknown][] = [
    [
      'window defaults',
      defaultStreamingSpec('window'),
      {
        operators: [{ type: 'window', spec: 'tumbling(60s)', aggregations: { count: 'count()' } }],
      },
    ],
    [
      'sliding window of 60 s without a slide',
      spec({ kind: 'window', window: { type: 'sliding', sizeSeconds: 60, aggregator: 'count' } }),
      {
        operators: [
          { type: 'window', spec: 'sliding(60s,30s)', aggregations: { count: 'count()' } },
        ],
      },
    ],
    [
      'sliding window of 1 s',
      spec({ kind: 'window', window: { type: 'sliding', sizeSeconds: 1, aggregator: 'count' } }),
      {
        operators: [{ type: 'window', spec: 'sliding(1s,1s)', aggregations: { count: 'count()' } }],
      },
    ],
    [
      'keyed session window with a field aggregate and a trigger',
      spec({
        kind: 'window',
        name: ' totals ',
        window: {
          type: 'session',
          sizeSeconds: 300,
          keyField: 'user',
          aggregator: 'distinctCount',
          aggregateField: 'page',
          outputField: 'pages',
          trigger: { kind: 'count', threshold: 10 },
        },
      }),
      {
        operators: [
          { type: 'keyBy', field: 'user' },
          {
            type: 'window',
            spec: 'session(300s)',
            aggregations: { pages: 'distinct_count(page)' },
            trigger: { type: 'count', threshold: 10 },
            name: 'totals',
          },
        ],
      },
    ],
    [
      'sum without a field sums "value"',
      spec({ kind: 'window', window: { type: 'tumbling', sizeSeconds: 5, aggregator: 'sum' } }),
      {
        operators: [{ type: 'window', spec: 'tumbling(5s)', aggregations: { sum: 'sum(value)' } }],
      },
    ],
    [
      'join with a window',
      spec({
        kind: 'join',
        join: { leftTopic: 'orders', rightTopic: 'users', joinKey: 'uid', windowSeconds: 30 },
      }),
      {
        operators: [
          { type: 'enrich', lookupTopic: 'users', keyField: 'uid', leftTopicHint: 'orders' },
          { type: 'window', spec: 'tumbling(30s)', aggregations: { count: 'count()' } },
        ],
      },
    ],
    [
      'join without a window',
      spec({
        kind: 'join',
        join: { leftTopic: 'a', rightTopic: 'b', joinKey: 'id', windowSeconds: 0 },
      }),
      { operators: [{ type: 'enrich', lookupTopic: 'b', keyField: 'id', leftTopicHint: 'a' }] },
    ],
    [
      'periodic broadcast join',
      spec({
        kind: 'broadcastJoin',
        broadcastJoin: {
          name: '',
          streamingTopic: 'dims',
          joinKeyField: '',
          refreshMode: 'periodic',
          intervalSeconds: 0,
          maxBytes: 0,
        },
      }),
      {
        operators: [
          {
            type: 'broadcastJoin',
            name: 'dim',
            joinKeyField: 'id',
            refreshMode: 'periodic',
            streamingTopic: 'dims',
            intervalMillis: 1000,
          },
        ],
      },
    ],
    [
      'explicit broadcast join keeps its size and no interval',
      defaultStreamingSpec('broadcastJoin'),
      {
        operators: [
          {
            type: 'broadcastJoin',
            name: 'dim',
            joinKeyField: 'id',
            refreshMode: 'explicit',
            maxBytes: 1073741824,
          },
        ],
      },
    ],
    [
      'cdc join with table and backend',
      spec({
        kind: 'cdcJoin',
        cdcJoin: { sourceId: 'pg', joinKey: 'id', table: 'users', stateBackend: 'rocks' },
      }),
      {
        operators: [
          { type: 'cdcJoin', source: 'pg', joinKey: 'id', table: 'users', stateBackend: 'rocks' },
        ],
      },
    ],
    [
      'aggregate keyed',
      spec({
        kind: 'aggregate',
        aggregate: { aggregator: 'avg', aggregateField: 'ms', keyField: 'host' },
      }),
      {
        operators: [
          { type: 'keyBy', field: 'host' },
          { type: 'window', spec: 'tumbling(1s)', aggregations: { avg: 'avg(ms)' } },
        ],
      },
    ],
    [
      'map skips half-filled rows',
      spec({
        kind: 'map',
        map: {
          expressions: [
            { outputField: 'total', expression: 'a + b' },
            { outputField: 'x', expression: ' ' },
            { outputField: '', expression: 'c' },
          ],
        },
      }),
      { operators: [{ type: 'map', fields: { total: 'a + b' } }] },
    ],
    [
      'filter',
      defaultStreamingSpec('filter'),
      { operators: [{ type: 'filter', condition: 'value > 0' }] },
    ],
    [
      'cep with a name',
      spec({
        kind: 'cep',
        name: 'fraud',
        cep: {
          name: 'pattern',
          steps: [
            { match: 'a', times: 3, withinSeconds: 60 },
            { match: 'b', times: 1, withinSeconds: 0 },
          ],
          action: '',
        },
      }),
      {
        operators: [],
        patterns: [
          {
            name: 'fraud',
            sequence: [{ match: 'a', times: 3, within: '60s' }, { match: 'b' }],
            action: 'emit(ALERT)',
          },
        ],
      },
    ],
    [
      'iterative clamps',
      spec({
        kind: 'iterative',
        iterative: {
          maxIterations: 0.5,
          convergenceThreshold: -1,
          externalSignalTopic: 'stop',
          operatorId: '',
        },
      }),
      {
        operators: [
          {
            type: 'iterative',
            operatorId: 'iter-loop',
            maxIterations: 1,
            convergenceThreshold: 0,
            externalSignalTopic: 'stop',
          },
        ],
      },
    ],
    [
      'async enrich clamps to integers',
      spec({
        kind: 'asyncEnrich',
        asyncEnrich: {
          url: 'https://x/{id}',
          parallelism: 0,
          timeoutMs: 2.7,
          maxRetries: -3,
          queueSize: 0,
          ordering: 'UNORDERED',
          onFailure: 'DROP',
        },
      }),
      {
        operators: [
          {
            type: 'enrichAsync',
            url: 'https://x/{id}',
            parallelism: 1,
            timeoutMs: 2,
            maxRetries: 0,
            queueSize: 1,
            ordering: 'UNORDERED',
            onFailure: 'DROP',
          },
        ],
      },
    ],
    [
      'bandit ucb1 leaves epsilon out',
      defaultStreamingSpec('bandit'),
      {
        operators: [
          {
            type: 'bandit',
            arms: ['A', 'B', 'C'],
            policy: 'ucb1',
            contextField: 'context',
            armField: 'arm',
            rewardField: 'reward',
            outputField: 'recommendedArm',
          },
        ],
      },
    ],
    [
      'bandit epsilon-greedy dropping rewards',
      spec({
        kind: 'bandit',
        bandit: {
          arms: ' x,, y ,',
          policy: 'epsilon_greedy',
          epsilon: 0.25,
          contextField: '',
          armField: 'arm',
          rewardField: 'reward',
          outputField: 'best',
          dropRewardEvents: true,
        },
      }),
      {
        operators: [
          {
            type: 'bandit',
            arms: ['x', 'y'],
            policy: 'epsilon_greedy',
            contextField: 'context',
            armField: 'arm',
            rewardField: 'reward',
            outputField: 'best',
            epsilon: 0.25,
            dropRewardEvents: true,
          },
        ],
      },
    ],
    [
      'ml predict',
      spec({
        kind: 'mlPredict',
        mlPredict: {
          model: 'churn',
          inputFields: 'age, spend',
          outputField: '',
          onFailure: 'PASS_THROUGH',
        },
      }),
      {
        operators: [
          {
            type: 'mlPredict',
            model: 'churn',
            inputFields: ['age', 'spend'],
            outputField: 'prediction',
            onFailure: 'PASS_THROUGH',
          },
        ],
      },
    ],
    [
      'wasm',
      spec({ kind: 'wasm', wasm: { module: 'scrub', onFailure: 'EMIT_ERROR' } }),
      { operators: [{ type: 'wasm', module: 'scrub', onFailure: 'EMIT_ERROR' }] },
    ],
    [
      'parallelism is floored and capped at 64',
      spec({ kind: 'filter', parallelism: 99.9 }),
      { operators: [{ type: 'filter', condition: 'value > 0' }], parallelism: 64 },
    ],
    [
      'parallelism is floored',
      spec({ kind: 'filter', parallelism: 3.7 }),
      { operators: [{ type: 'filter', condition: 'value > 0' }], parallelism: 3 },
    ],
    [
      'a raw chain is saved as it is, with parallelism',
      spec({
        kind: 'filter',
        name: 'ignored',
        parallelism: 4,
        rawOperators: [
          { type: 'keyBy', field: 'k' },
          { type: 'filter', condition: 'x' },
        ],
      }),
      {
        operators: [
          { type: 'keyBy', field: 'k' },
          { type: 'filter', condition: 'x' },
        ],
        parallelism: 4,
      },
    ],
  ];
  it.each(cases)('%s', (_name, input, config) => {
    expect(specToConfig(input)).toEqual(config);
  });

  it('does not share the raw chain with the spec', () => {
    const raw = [{ type: 'filter', condition: 'x' }];
    const config = specToConfig(spec({ kind: 'filter', rawOperators: raw }));
    (config.operators?.[0] as Record<string, unknown>).condition = 'changed';
    expect(raw[0]?.condition).toBe('x');
  });
});

describe('configuration to spec', () => {
  const cases: [string, Record<string, unknown>, Partial<StreamingSpec>][] = [
    [
      'sliding window with a key and a trigger',
      {
        operators: [
          { type: 'keyBy', field: 'user' },
          {
            type: 'window',
            spec: 'sliding(2m, 30s)',
            aggregations: { total: 'SUM(amount)', other: 'count()' },
            trigger: { type: 'late', grace: '1m' },
            name: 'w',
          },
        ],
        parallelism: 8,
      },
      {
        kind: 'window',
        name: 'w',
        parallelism: 8,
        window: {
          type: 'sliding',
          sizeSeconds: 120,
          slideSeconds: 30,
          keyField: 'user',
          aggregator: 'sum',
          aggregateField: 'amount',
          outputField: 'total',
          trigger: { kind: 'late', graceSeconds: 60 },
        },
        rawOperators: [
          { type: 'keyBy', field: 'user' },
          {
            type: 'window',
            spec: 'sliding(2m, 30s)',
            aggregations: { total: 'SUM(amount)', other: 'count()' },
            trigger: { type: 'late', grace: '1m' },
            name: 'w',
          },
        ],
      },
    ],
    [
      'an unknown aggregation reads as a count',
      { operators: [{ type: 'window', spec: 'tumbling(10s)', aggregations: { p: 'p99(x)' } }] },
      {
        kind: 'window',
        window: { type: 'tumbling', sizeSeconds: 10, aggregator: 'count', outputField: 'p' },
      },
    ],
    [
      'distinctcount in any case',
      {
        operators: [
          { type: 'window', spec: 'session(1m)', aggregations: { u: 'DistinctCount(user)' } },
        ],
      },
      {
        kind: 'window',
        window: {
          type: 'session',
          sizeSeconds: 60,
          sessionGapSeconds: 60,
          aggregator: 'distinctCount',
          aggregateField: 'user',
          outputField: 'u',
        },
      },
    ],
    [
      'patterns win over operators; the pattern name is the spec name',
      {
        operators: [{ type: 'filter', condition: 'x' }],
        patterns: [
          { name: 'burst', sequence: [{ match: 'a', times: 2, within: '2m' }, { match: 'b' }] },
        ],
      },
      {
        kind: 'cep',
        name: 'burst',
        cep: {
          name: 'burst',
          steps: [
            { match: 'a', times: 2, withinSeconds: 120 },
            { match: 'b', times: 1, withinSeconds: 0 },
          ],
          action: 'emit(ALERT)',
        },
      },
    ],
    [
      'the default pattern name is not a spec name',
      { patterns: [{ name: 'pattern', sequence: [{ match: 'a' }], action: 'emit(X)' }] },
      {
        kind: 'cep',
        cep: {
          name: 'pattern',
          steps: [{ match: 'a', times: 1, withinSeconds: 0 }],
          action: 'emit(X)',
        },
      },
    ],
    [
      'enrich takes its window from a later window operator',
      {
        operators: [
          { type: 'enrich', lookupTopic: 'users', keyField: 'uid', leftTopicHint: 'orders' },
          { type: 'window', spec: 'tumbling(2m)', aggregations: { count: 'count()' } },
        ],
      },
      {
        kind: 'join',
        join: { leftTopic: 'orders', rightTopic: 'users', joinKey: 'uid', windowSeconds: 120 },
        rawOperators: [
          { type: 'enrich', lookupTopic: 'users', keyField: 'uid', leftTopicHint: 'orders' },
          { type: 'window', spec: 'tumbling(2m)', aggregations: { count: 'count()' } },
        ],
      },
    ],
    [
      'a broadcast join is found after other operators',
      {
        operators: [
          { type: 'filter', condition: 'x' },
          {
            type: 'broadcastJoin',
            joinKeyField: 'sku',
            refreshMode: 'periodic',
            intervalMillis: 2500,
          },
        ],
      },
      {
        kind: 'broadcastJoin',
        broadcastJoin: {
          name: 'dim',
          streamingTopic: '',
          joinKeyField: 'sku',
          refreshMode: 'periodic',
          intervalSeconds: 3,
          maxBytes: 1073741824,
        },
        rawOperators: [
          { type: 'filter', condition: 'x' },
          {
            type: 'broadcastJoin',
            joinKeyField: 'sku',
            refreshMode: 'periodic',
            intervalMillis: 2500,
          },
        ],
      },
    ],
    [
      'cdc join stored with keyField',
      { operators: [{ type: 'cdcJoin', source: 'pg', keyField: 'cid', table: 't' }] },
      { kind: 'cdcJoin', cdcJoin: { sourceId: 'pg', joinKey: 'cid', table: 't' } },
    ],
    [
      'ml predict joins its input fields',
      {
        operators: [
          {
            type: 'mlPredict',
            model: 'm',
            inputFields: ['a', 'b'],
            outputField: 'p',
            onFailure: 'drop',
          },
        ],
      },
      {
        kind: 'mlPredict',
        mlPredict: { model: 'm', inputFields: 'a, b', outputField: 'p', onFailure: 'DROP' },
      },
    ],
    [
      'wasm',
      { operators: [{ type: 'wasm', module: 'scrub' }] },
      { kind: 'wasm', wasm: { module: 'scrub', onFailure: 'EMIT_ERROR' } },
    ],
    [
      'bandit epsilon-greedy',
      { operators: [{ type: 'bandit', arms: ['x', 'y'], policy: 'epsilon-greedy', epsilon: 0.3 }] },
      {
        kind: 'bandit',
        bandit: {
          arms: 'x, y',
          policy: 'epsilon_greedy',
          epsilon: 0.3,
          contextField: 'context',
          armField: 'arm',
          rewardField: 'reward',
          outputField: 'recommendedArm',
          dropRewardEvents: false,
        },
      },
    ],
    [
      'async enrich',
      { operators: [{ type: 'enrichAsync', url: 'u', parallelism: 4, ordering: 'unordered' }] },
      {
        kind: 'asyncEnrich',
        asyncEnrich: {
          url: 'u',
          parallelism: 4,
          timeoutMs: 5000,
          maxRetries: 2,
          queueSize: 1000,
          ordering: 'UNORDERED',
          onFailure: 'EMIT_ERROR',
        },
      },
    ],
    [
      'the first of filter and map wins',
      { operators: [{ type: 'filter', condition: 'a > 1', name: 'f' }] },
      { kind: 'filter', name: 'f', filter: { condition: 'a > 1' } },
    ],
    [
      'map from mappings',
      { operators: [{ type: 'map', mappings: { y: 'x * 2' } }] },
      { kind: 'map', map: { expressions: [{ outputField: 'y', expression: 'x * 2' }] } },
    ],
    [
      'map with nothing reads one row',
      { operators: [{ type: 'map' }] },
      { kind: 'map', map: { expressions: [{ outputField: 'out', expression: 'value' }] } },
    ],
    [
      'iterative',
      { operators: [{ type: 'iterative', maxIterations: 9, operatorId: 'loop' }] },
      {
        kind: 'iterative',
        iterative: {
          maxIterations: 9,
          convergenceThreshold: 0.001,
          externalSignalTopic: '',
          operatorId: 'loop',
        },
      },
    ],
    [
      'nothing recognised',
      { operators: [{ type: 'dedup', key: 'id' }] },
      defaultStreamingSpec('window'),
    ],
    ['no configuration', {}, defaultStreamingSpec('window')],
    [
      'parallelism above 64 is capped',
      { parallelism: 500 },
      { ...defaultStreamingSpec('window'), parallelism: 64 },
    ],
  ];
  it.each(cases)('%s', (_name, config, expected) => {
    expect(configToSpec(config)).toEqual(expected);
  });

  it.each(STREAMING_KINDS)('%s defaults survive a round trip', (kind) => {
    const original = defaultStreamingSpec(kind);
    const config = specToConfig({ ...original, name: 'Named', parallelism: 2 });
    const again = configToSpec(config as Record<string, unknown>);
    expect(specToConfig(again)).toEqual(config);
  });
});

describe('wizard validity', () => {
  const cases: [string, StreamingSpec, boolean][] = [
    ['join defaults lack topics', defaultStreamingSpec('join'), false],
    [
      'join with topics and key',
      spec({
        kind: 'join',
        join: { leftTopic: 'a', rightTopic: 'b', joinKey: 'id', windowSeconds: 60 },
      }),
      true,
    ],
    [
      'join with a blank key',
      spec({
        kind: 'join',
        join: { leftTopic: 'a', rightTopic: 'b', joinKey: ' ', windowSeconds: 60 },
      }),
      false,
    ],
    ['map defaults', defaultStreamingSpec('map'), true],
    [
      'map with no complete row',
      spec({ kind: 'map', map: { expressions: [{ outputField: 'x', expression: '' }] } }),
      false,
    ],
    ['filter without a condition', spec({ kind: 'filter', filter: { condition: '  ' } }), false],
    ['filter defaults', defaultStreamingSpec('filter'), true],
    ['wasm without a module', defaultStreamingSpec('wasm'), true],
  ];
  it.each(cases)('%s', (_name, input, valid) => {
    expect(streamingSpecValid(input)).toBe(valid);
  });
});
