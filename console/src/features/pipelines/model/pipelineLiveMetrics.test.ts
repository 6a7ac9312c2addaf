// @vitest-environment node
import { describe, expect, it } from 'vitest';
import {
  decayEdges,
  isNotFoundMessage,
  liveRate,
  mergeMetrics,
  metricsForPipeline,
} from './pipelineLiveMetrics';

const NOW = 1_000_000;

describe('live metric decay', () => {
  it.each([
    ['flowing, quiet 31 s', 'flowing', NOW - 31_000, 'idle'],
    ['flowing, quiet exactly 30 s', 'flowing', NOW - 30_000, 'flowing'],
    ['flowing, recent', 'flowing', NOW - 1_000, 'flowing'],
    ['error, quiet long', 'error', NOW - 99_000, 'error'],
    ['flowing, never stamped', 'flowing', undefined, 'idle'],
  ])('%s → %s', (_name, status, lastEventAt, expected) => {
    const state = {
      edges: { e: { status, eventRate: 3, ...(lastEventAt === undefined ? {} : { lastEventAt }) } },
      nodes: {},
    };
    expect(decayEdges(state, NOW).edges.e?.status).toBe(expected);
  });

  it('returns the same state when nothing decays', () => {
    const state = { edges: { e: { status: 'idle', lastEventAt: 0 } }, nodes: {} };
    expect(decayEdges(state, NOW)).toBe(state);
  });
});

describe('metric merging', () => {
  it.each([
    ['poll with a time keeps it', false, { eventRate: 5, lastEventAt: 42 }, 42],
    ['poll without a time stamps now', false, { eventRate: 5 }, NOW],
    ['stream always stamps now', true, { eventRate: 5, lastEventAt: 42 }, NOW],
  ])('%s', (_name, fromStream, edge, expected) => {
    const merged = mergeMetrics({ edges: {}, nodes: {} }, { e: edge }, null, NOW, fromStream);
    expect(merged.edges.e?.lastEventAt).toBe(expected);
  });

  it('merges into existing entries and sums the live rate', () => {
    let s = mergeMetrics(
      { edges: {}, nodes: {} },
      { a: { eventRate: 1.4, status: 'flowing' } },
      { n: { status: 'running' } },
      NOW,
      false,
    );
    s = mergeMetrics(s, { b: { eventRate: 2.3 } }, { n: { errorMessage: 'x' } }, NOW, true);
    expect(liveRate(s)).toBe(4);
    expect(s.nodes.n).toEqual({ status: 'running', errorMessage: 'x' });
  });

  it.each([
    ['HTTP 404: Pipeline not found', true],
    ['HTTP 404', true],
    ['Not Found', true],
    ['HTTP 500: boom', false],
    ['code 4040', false],
    ['notfound', false],
  ])('"%s" stops polling: %s', (message, expected) => {
    expect(isNotFoundMessage(message)).toBe(expected);
  });
});

describe('metrics of one pipeline from the live channel', () => {
  const edges = { 'edge-a-b-0': { eventRate: 3 } };
  it.each([
    ['this pipeline', { type: 'events', data: { pipelineId: 'p1', edgeMetrics: edges } }, true],
    ['another pipeline', { type: 'events', data: { pipelineId: 'p2', edgeMetrics: edges } }, false],
    ['no pipeline named', { type: 'events', data: { edgeMetrics: edges } }, false],
    ['no metrics', { type: 'events', data: { pipelineId: 'p1' } }, false],
    ['another kind', { type: 'agents', data: { pipelineId: 'p1', edgeMetrics: edges } }, false],
    [
      'stats for this pipeline',
      { type: 'stats', data: { pipelineId: 'p1', nodeMetrics: {} } },
      true,
    ],
  ])('%s', (_name, message, counted) => {
    expect(metricsForPipeline(message, 'p1') !== null).toBe(counted);
  });
});
