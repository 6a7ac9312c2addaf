import { describe, expect, it } from 'vitest';
import { ApiError } from '../../../lib/http/errors';
import { formatCount, meansAgentGone, readAgentMetrics } from './agentMetrics';

describe('formatCount', () => {
  it.each([
    [0, '0'],
    [999, '999'],
    [1000, '1.0K'],
    [1550, '1.6K'],
    [9_940, '9.9K'],
    [10_000, '10K'],
    [12_600, '13K'],
    [999_000, '999K'],
    [1_000_000, '1.0M'],
    [2_450_000, '2.5M'],
    [9_900_000, '9.9M'],
    [10_000_000, '10M'],
    [123_456_789, '123M'],
  ])('%d reads %s', (value, expected) => {
    expect(formatCount(value)).toBe(expected);
  });
});

describe('meansAgentGone', () => {
  it.each([
    [new ApiError('', 404), true],
    [new Error('Agent not found'), true],
    [new Error('NOT FOUND'), true],
    [new ApiError('', 500), false],
    [new Error('HTTP 4040'), false],
    [new Error('notfound'), false],
    [new Error('Request timed out after 15s'), false],
  ])('%s → %s', (error, expected) => {
    expect(meansAgentGone(error)).toBe(expected);
  });
});

describe('readAgentMetrics', () => {
  it('takes the members it knows and defaults the rest', () => {
    expect(
      readAgentMetrics({
        eventsInWindow: 12,
        running: true,
        lastActivityMs: 'soon',
        inputTopic: 'a',
      }),
    ).toEqual({
      eventsInWindow: 12,
      eventsOutWindow: 0,
      inputTopic: 'a',
      outputTopic: '',
      lastActivityMs: 0,
      running: true,
    });
  });
});
