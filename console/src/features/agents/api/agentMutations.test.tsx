import { waitFor } from '@testing-library/react';
import { http, HttpResponse } from 'msw';
import { describe, expect, it } from 'vitest';
import { renderHookWithProviders } from '../../../testing/render';
import { server } from '../../../testing/server';
import { inOneHour, signIn } from '../../../testing/session';
import { normalizeAgents, type Agent } from '../model/agentRecord';
import { useCreateAgent, useStartAgent, useUpdateAgent } from './agentMutations';
import { agentKeys } from './agents';

const cached = normalizeAgents([
  { id: 'a', name: 'Alpha', inputTopic: 'orders', status: 'stopped' },
  { id: 'b', name: 'Beta' },
]);
const body = { name: 'New', description: '', inputTopic: 'in', outputTopic: '', engineType: 'llm' };

function names(list: Agent[] | undefined): string[] {
  return (list ?? []).map((agent) => `${agent.name}:${agent.status}`);
}

function hook<T>(use: () => T) {
  signIn(inOneHour());
  // The re-read after each write answers what the server now holds.
  server.use(
    http.get('*/api/orvex/agents', () => new Promise<Response>(() => undefined)),
    http.get('*/api/orvex/stats', () => HttpResponse.json({})),
  );
  const rendered = renderHookWithProviders(use);
  rendered.client.setQueryData(agentKeys.list(), cached);
  return rendered;
}

describe('agent mutations', () => {
  it('create puts the answer first', async () => {
    server.use(
      http.post('*/api/orvex/agents', () =>
        HttpResponse.json({ id: 'n', name: 'New' }, { status: 201 }),
      ),
    );
    const { result, client } = hook(() => useCreateAgent());
    const agent = await result.current.mutateAsync(body);
    expect(agent.id).toBe('n');
    expect(names(client.getQueryData(agentKeys.list()))).toEqual([
      'New:stopped',
      'Alpha:stopped',
      'Beta:stopped',
    ]);
  });

  it('create refuses an answer that is not an agent and leaves the list', async () => {
    server.use(http.post('*/api/orvex/agents', () => HttpResponse.json({ ok: true })));
    const { result, client } = hook(() => useCreateAgent());
    await expect(result.current.mutateAsync(body)).rejects.toThrow(
      'Server returned a malformed agent payload',
    );
    expect(client.getQueryData(agentKeys.list())).toEqual(cached);
  });

  it('update merges a partial answer into the cached agent', async () => {
    server.use(http.put('*/api/orvex/agents/a', () => HttpResponse.json({ description: 'd' })));
    const { result, client } = hook(() => useUpdateAgent());
    const agent = await result.current.mutateAsync({ id: 'a', body: { ...body, name: 'Alpha' } });
    expect(agent).toMatchObject({ id: 'a', name: 'Alpha', description: 'd', inputTopic: 'orders' });
    await waitFor(() =>
      expect(client.getQueryData<Agent[]>(agentKeys.list())?.[0]?.description).toBe('d'),
    );
  });

  it('start keeps an error answer as error', async () => {
    server.use(
      http.post('*/api/orvex/agents/b/start', () =>
        HttpResponse.json({ id: 'b', name: 'Beta', status: 'error', message: 'no provider' }),
      ),
    );
    const { result, client } = hook(() => useStartAgent());
    await result.current.mutateAsync('b');
    expect(names(client.getQueryData(agentKeys.list()))).toEqual(['Alpha:stopped', 'Beta:error']);
  });
});
