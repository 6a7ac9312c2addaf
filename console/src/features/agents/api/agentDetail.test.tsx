import { waitFor } from '@testing-library/react';
import type { Query } from '@tanstack/react-query';
import { http, HttpResponse } from 'msw';
import { describe, expect, it } from 'vitest';
import { renderHookWithProviders } from '../../../testing/render';
import { server } from '../../../testing/server';
import { inOneHour, signIn } from '../../../testing/session';
import {
  agentDetailKeys,
  METRICS_REFRESH_MS,
  testRunBody,
  useAgentMetricsQuery,
} from './agentDetail';

describe('health polling', () => {
  it.each([
    ['a 404', () => HttpResponse.json({ error: 'gone' }, { status: 404 }), false],
    [
      'an error that says not found',
      () => HttpResponse.json({ error: 'Agent not found' }, { status: 400 }),
      false,
    ],
    [
      'a server failure',
      () => HttpResponse.json({ error: 'database busy' }, { status: 500 }),
      METRICS_REFRESH_MS,
    ],
    ['an answer', () => HttpResponse.json({ eventsInWindow: 3 }), METRICS_REFRESH_MS],
  ])('after %s the next read is planned in %s ms', async (_name, answer, interval) => {
    server.use(http.get('*/api/orvex/agents/:id/metrics', answer));
    signIn(inOneHour());
    const { result, client } = renderHookWithProviders(() => useAgentMetricsQuery('a1'));
    await waitFor(() => expect(result.current.isPending).toBe(false));
    const query = client.getQueryCache().find({ queryKey: agentDetailKeys.metrics('a1') });
    const options = query?.options as { refetchInterval?: (q: Query) => number | false };
    const plan = options.refetchInterval as (q: Query) => number | false;
    expect(plan(query as Query)).toBe(interval);
  });
});

describe('testRunBody', () => {
  it.each([
    ['JSON object', '{"amount": 150}', { payload_json: { amount: 150 } }],
    ['JSON text value', '"hi"', { payload_json: 'hi' }],
    ['JSON number', '42', { payload_json: 42 }],
    ['plain words', 'hello there', { payload: 'hello there' }],
    ['broken JSON', '{"amount":', { payload: '{"amount":' }],
  ])('%s', (_name, text, body) => {
    expect(testRunBody(text)).toEqual(body);
  });
});
