import { describe, expect, it } from 'vitest';
import { dissent, llmCallLine, outcomeTone, pairHops } from './trajectories';

describe('trajectory compare', () => {
  it('pairs hops by position and marks rows that part ways', () => {
    const a = [
      { nodeId: 'n1', output: 'x' },
      { nodeId: 'n2', output: 'y', error: null },
      { nodeId: 'n3', output: 'z' },
      { nodeId: 'n4', output: null },
      { nodeId: 'n5' },
    ];
    const b = [
      { nodeId: 'n1', output: 'x' },
      { nodeId: 'n2', output: 'y' }, // absent error equals null
      { nodeId: 'n3', output: 'changed' },
      { nodeId: 'n4', output: null, error: 'boom' },
      { nodeId: 'other' },
      { nodeId: 'n6' },
    ];
    expect(pairHops(a, b).map((r) => r.divergent)).toEqual([false, false, true, true, true, true]);
    const last = pairHops(a, b)[5];
    expect(last?.a).toBeUndefined();
    expect(last?.b?.nodeId).toBe('n6');
  });

  it('gives no rows for two empty trajectories', () => {
    expect(pairHops([], [])).toEqual([]);
  });
});

describe('trajectory texts', () => {
  it.each([
    ['ok', 'ok'],
    ['error', 'error'],
    ['running', 'progress'],
    [undefined, 'progress'],
  ])('%s → %s', (outcome, tone) => {
    expect(outcomeTone(outcome)).toBe(tone);
  });

  it('writes an LLM call with a four-decimal cost', () => {
    expect(
      llmCallLine(
        {
          provider: 'openai',
          model: 'gpt-4o',
          promptTokens: 120,
          completionTokens: 30,
          latencyMs: 850,
          estimatedCostUsd: 0.00123,
        },
        'tokens',
      ),
    ).toBe('openai/gpt-4o · 120→30 tokens · 850 ms · $0.0012');
  });

  it('shows dissent only when a guardian rejected', () => {
    expect(dissent({ pvscConsensus: { accepts: 3, rejects: 0, committed: true } })).toBeNull();
    expect(dissent({})).toBeNull();
    expect(dissent({ pvscConsensus: { accepts: 2, rejects: 1, committed: false } })).toEqual({
      accepts: 2,
      total: 3,
      committed: false,
    });
  });
});
