import { describe, expect, it } from 'vitest';
import {
  configToSpec,
  defaultStreamingSpec,
  specToConfig,
  STREAMING_KINDS,
  type StreamingSpec,
} from './streamingOperation';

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
      'patterns win over operators; the pattern name is the operation name',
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
