import { renderHook, waitFor } from '@testing-library/react';
import { http, HttpResponse } from 'msw';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { server } from '../../../testing/server';
import { inOneHour, signIn } from '../../../testing/session';
import { node } from '../model/testGraph';
import { useDraftSync, type DraftContent } from './useDraftSync';

const draft: DraftContent = {
  nodes: [node('a', 'agent')],
  edges: [],
  name: 'Orders',
  description: '',
  loadedPipelineId: null,
};

interface Sent {
  keepalive: boolean;
  key: unknown;
}

let sent: Sent[] = [];

function hidePage(): void {
  Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
}

beforeEach(() => {
  sent = [];
  signIn(inOneHour());
  server.use(
    http.put('*/api/orvex/pipelines/draft', async ({ request }) => {
      const body = (await request.json()) as { key?: unknown };
      sent.push({ keepalive: request.keepalive, key: body.key });
      return HttpResponse.json({ saved: true });
    }),
  );
});

afterEach(() => {
  Reflect.deleteProperty(document, 'visibilityState');
});

describe('server draft as the page goes away', () => {
  it.each([
    ['pagehide', () => window.dispatchEvent(new Event('pagehide'))],
    ['beforeunload', () => window.dispatchEvent(new Event('beforeunload'))],
    ['the tab hidden', hidePage],
  ])('%s sends the waiting draft as a request that outlives the page', async (_name, leave) => {
    const { result } = renderHook(() => useDraftSync());
    result.current.schedule(draft);
    leave();
    await waitFor(() => expect(sent).toEqual([{ keepalive: true, key: '__new__' }]));
  });

  it('sends nothing when no draft waits, and an ordinary request once changes pause', async () => {
    const { result } = renderHook(() => useDraftSync());
    window.dispatchEvent(new Event('pagehide'));
    result.current.schedule(draft);
    await waitFor(() => expect(sent).toEqual([{ keepalive: false, key: '__new__' }]), {
      timeout: 3000,
    });
  });

  it('a tab shown again is not leaving: the draft waits for the pause or the unmount', async () => {
    const { result, unmount } = renderHook(() => useDraftSync());
    result.current.schedule(draft);
    document.dispatchEvent(new Event('visibilitychange'));
    unmount();
    await waitFor(() => expect(sent).toEqual([{ keepalive: false, key: '__new__' }]));
  });
});
