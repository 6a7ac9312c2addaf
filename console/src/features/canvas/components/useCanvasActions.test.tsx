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
// The lifecycle the deploy answers with, then what each later read of the pipeline says.
let answered: object = {};
let reads: object[] = [];

beforeEach(() => {
  requests = [];
  answered = {};
  reads = [];
  signIn(inOneHour());
  useCanvasStore.getState().clearAll();
  server.use(
    http.post('*/api/orvex/pipelines', () => {
      requests.push('create');
      return HttpResponse.json({ id: 'p-new', pipelineId: 'p-new', ...answered }, { status: 201 });
    }),
    http.put('*/api/orvex/pipelines/:id', ({ params }) => {
      requests.push(`update ${String(params.id)}`);
      return HttpResponse.json({ id: params.id, ...answered });
    }),
    http.get('*/api/orvex/pipelines/:id', ({ params }) =>
      HttpResponse.json({ id: params.id, ...(reads.shift() ?? {}) }),
    ),
    http.delete('*/api/orvex/pipelines/draft', () => new HttpResponse(null, { status: 204 })),
  );
});

afterEach(() => useToastStore.setState({ toasts: [] }));

const drawn = { nodes: [node('s', 'source'), node('a', 'agent')], edges: [edge('s', 'a')] };
const empty = { nodes: [] as CanvasNode[], edges: [] as CanvasEdge[] };
const nothing = { kind: 'warning', message: 'Nothing to deploy — add at least one node first.' };
const deployed = { kind: 'success', message: 'Pipeline deployed' };

function renderActions(): { deploy: () => Promise<boolean> } {
  const { result } = renderHookWithProviders(() =>
    useCanvasActions({
      scope: 'org',
      pipelines: [],
      refresh: () => Promise.resolve(),
      dropDraft: () => undefined,
    }),
  );
  return { deploy: () => result.current.deploy() };
}

async function deployNow(actions: { deploy: () => Promise<boolean> }): Promise<boolean> {
  let answer = false;
  await act(async () => {
    answer = await actions.deploy();
  });
  return answer;
}

describe('deploy', () => {
  it.each([
    ['an empty new canvas', empty, null, false, [], nothing],
    ['an emptied stored pipeline', empty, 'p1', false, [], nothing],
    ['a new drawing', drawn, null, true, ['create'], deployed],
    ['a stored pipeline', drawn, 'p1', true, ['update p1'], deployed],
  ])('%s', async (_name, graph, loadedPipelineId, ok, sent, toast) => {
    useCanvasStore.getState().load(graph, { loadedPipelineId, name: 'Orders' });
    const answer = await deployNow(renderActions());
    expect(answer).toBe(ok);
    expect(requests).toEqual(sent);
    expect(useToastStore.getState().toasts).toMatchObject([toast]);
  });

  const deploying = { lifecycleState: 'deploying' };
  const running = { lifecycleState: 'running' };
  const failed = { lifecycleState: 'failed', lastFailureReason: 'Edge agent -> ghost: no node' };
  it.each([
    ['runs once it settles', deploying, [deploying, running], true, deployed],
    ['runs at once', running, [], true, deployed],
    [
      'fails once it settles',
      deploying,
      [deploying, failed],
      false,
      {
        kind: 'error',
        message: 'Deployed, but the pipeline failed to start: Edge agent -> ghost: no node',
      },
    ],
  ])('the toast waits for what the deploy came to: %s', async (_name, first, later, ok, toast) => {
    answered = first;
    reads = [...later];
    useCanvasStore.getState().load(drawn, { loadedPipelineId: 'p1', name: 'Orders' });
    expect(await deployNow(renderActions())).toBe(ok);
    expect(reads).toEqual([]);
    expect(useToastStore.getState().toasts).toMatchObject([toast]);
  });
});
