import { describe, expect, it } from 'vitest';
import { ApiError } from '../../../lib/http/errors';
import { meansUnavailable, readClusterSnapshot } from './clusterHealth';

const topology = (health: unknown, extra: Record<string, unknown> = {}) => ({
  health,
  mesh: { nodeCount: 3, self: { nodeId: 'n1' } },
  maxPeerEpochDrift: 0,
  streamingReplication: { totalConcurrentConflictCount: 0 },
  ...extra,
});

describe('readClusterSnapshot', () => {
  it('reads level, nodes, primary, drift and concurrent conflicts', () => {
    expect(
      readClusterSnapshot(
        topology(
          { level: 'AMBER', issues: [{ message: 'peer n3 lagging' }] },
          { maxPeerEpochDrift: 2, streamingReplication: { totalConcurrentConflictCount: 4 } },
        ),
      ),
    ).toEqual({
      level: 'AMBER',
      nodeCount: 3,
      primary: 'n1',
      drift: 2,
      concurrent: 4,
      issue: 'peer n3 lagging',
    });
  });

  it.each([
    ['a GREEN cluster never shows an issue', { level: 'GREEN', issues: [{ message: 'x' }] }, null],
    [
      'RED shows the first issue',
      { level: 'RED', issues: [{ message: 'a' }, { message: 'b' }] },
      'a',
    ],
    ['an issue given as text', { level: 'RED', issues: ['split brain'] }, 'split brain'],
    ['no issues', { level: 'RED', issues: [] }, null],
  ])('%s', (_label, health, issue) => {
    expect(readClusterSnapshot(topology(health)).issue).toBe(issue);
  });

  it('reads a malformed answer as an empty GREEN cluster', () => {
    expect(readClusterSnapshot(null)).toEqual({
      level: 'GREEN',
      nodeCount: 0,
      primary: '',
      drift: 0,
      concurrent: 0,
      issue: null,
    });
  });
});

describe('meansUnavailable', () => {
  it.each([
    [401, true],
    [403, true],
    [404, true],
    [500, false],
    [503, false],
    [0, false],
  ])('status %i → %s', (status, expected) => {
    expect(meansUnavailable(new ApiError('x', status))).toBe(expected);
  });

  it('a network type error keeps the banner', () => {
    expect(meansUnavailable(new TypeError('Failed to fetch'))).toBe(false);
  });
});
