// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { deployOutcome } from './deployOutcome';

describe('deployOutcome', () => {
  it.each([
    ['running', { lifecycleState: 'running' }, { kind: 'running' }],
    [
      'failed, with the reason',
      { lifecycleState: 'failed', lastFailureReason: 'Edge a -> ghost: no such node' },
      { kind: 'failed', reason: 'Edge a -> ghost: no such node' },
    ],
    [
      'failed, no reason',
      { lifecycleState: 'failed', lastFailureReason: null },
      { kind: 'failed', reason: '' },
    ],
    ['still deploying', { lifecycleState: 'deploying' }, { kind: 'starting' }],
    ['a state a deploy passes through', { lifecycleState: 'stopping' }, { kind: 'starting' }],
    ['no lifecycle in the answer', { lifecycleState: null }, { kind: 'accepted' }],
    ['an empty state', { lifecycleState: '' }, { kind: 'accepted' }],
    ['no answer', null, { kind: 'accepted' }],
  ])('%s', (_name, record, outcome) => {
    expect(deployOutcome(record)).toEqual(outcome);
  });
});
