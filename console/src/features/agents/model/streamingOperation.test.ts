import { describe, expect, it } from 'vitest';
import { defaultStreamingSpec, streamingSpecValid, type StreamingSpec } from './streamingOperation';

function spec(partial: Partial<StreamingSpec> & Pick<StreamingSpec, 'kind'>): StreamingSpec {
  return { ...defaultStreamingSpec(partial.kind), ...partial };
}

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
