import { describe, expect, it } from 'vitest';
import { defaultStreamingSpec, specToConfig, type StreamingSpec } from './streamingOperation';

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

  it('does not share the raw chain with the StreamingSpec', () => {
    const raw = [{ type: 'filter', condition: 'x' }];
    const config = specToConfig(spec({ kind: 'filter', rawOperators: raw }));
    (config.operators?.[0] as Record<string, unknown>).condition = 'changed';
    expect(raw[0]?.condition).toBe('x');
  });
});
