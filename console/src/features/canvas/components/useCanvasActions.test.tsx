import { act } from '@testing-library/react';
import { http, HttpResponse } from 'msw';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { renderHookWithProviders } from '../../../testing/render';
import { server } from '../../../testing/server';
import { inOneHour, signIn } from '../../../testing/session';
import { useToastStore } from '../../../shared/toast/useToastStore';
import { edge, node } from '../model/testGraph';
import type { CanvasEdge, CanvasNode } from '../model/types';
import { useCanvasActions } from './useCanvasActions';
import { useCanvasStore } from './useCanvasStore';

let requests: string[] = [];

beforeEach(() => {
  requests = [];
  signIn(inOneHour());
  useCanvasStore.getState().clearAll();
  server.use(
    http.post('*/api/orvex/pipelines', () => {
      requests.push('create');
      return HttpResponse.json({ id: 'p-new', pipelineId: 'p-new' }, { status: 201 });
    }),
    http.put('*/api/orvex/pipelines/:id', ({ params }) => {
      requests.push(`update ${String(params.id)}`);
      return HttpResponse.json({ id: params.id });
    }),
    http.delete('*/api/orvex/pipelines/draft', () => new HttpResponse(null, { status: 204 })),
  );
});

afterEach(() => useToastStore.setState({ toasts: [] }));

const drawn = { nodes: [node('s', 'source'), node('a', 'agent')], edges: [edge('s', 'a')] };
const empty = { nodes: [] as CanvasNode[], edges: [] as CanvasEdge[] };
const nothing = { kind: 'warning', message: 'Nothing to deploy — add at least one node first.' };
const deployed = { kind: 'success', message: 'Pipeline deployed' };

describe('deploy', () => {
  it.each([
    ['an empty new canvas', empty, null, false, [], nothing],
    ['an emptied stored pipeline', empty, 'p1', false, [], nothing],
    ['a new drawing', drawn, null, true, ['create'], deployed],
    ['a stored pipeline', drawn, 'p1', true, ['update p1'], deployed],
  ])('%s', async (_name, graph, loadedPipelineId, ok, sent, toast) => {
    useCanvasStore.getState().load(graph, { loadedPipelineId, name: 'Orders' });
    const { result } = renderHookWithProviders(() =>
      useCanvasActions({
        scope: 'org',
        pipelines: [],
        refresh: () => Promise.resolve(),
        dropDraft: () => undefined,
      }),
    );
    let answer: boolean | undefined;
    await act(async () => {
      answer = await result.current.deploy();
    });
    expect(answer).toBe(ok);
    expect(requests).toEqual(sent);
    expect(useToastStore.getState().toasts).toMatchObject([toast]);
  });
});
