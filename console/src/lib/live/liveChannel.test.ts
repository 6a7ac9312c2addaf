import { http, HttpResponse } from 'msw';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeEventSource, FakeWebSocket, resetFakeTransports } from '../../testing/fakeTransports';
import { server } from '../../testing/server';
import { inOneHour, makeJwt, signIn } from '../../testing/session';
import {
  sendChatConfirm,
  sendChatMessage,
  startLiveStream,
  stopLiveStream,
  subscribeLiveEvents,
  subscribeLiveStatus,
  type LiveStatus,
} from './liveChannel';
import { resetLiveStatusForTests } from './liveStatus';

let status: LiveStatus;
let token: string;

function lastStream(): FakeEventSource {
  const stream = FakeEventSource.instances.at(-1);
  if (!stream) throw new Error('no event stream was opened');
  return stream;
}

function streamToken(stream: FakeEventSource): string | null {
  return new URL(stream.url, 'http://x').searchParams.get('token');
}

function markerOf(token: string | null): unknown {
  const payload = token?.split('.')[1] ?? '';
  return (JSON.parse(atob(payload.replace(/-/g, '+').replace(/_/g, '/'))) as { sub?: unknown }).sub;
}

function socketAt(index: number): FakeWebSocket {
  const socket = FakeWebSocket.instances[index];
  if (!socket) throw new Error(`no socket attempt #${index}`);
  return socket;
}

/** Starts the channel, opens the stream and lets the upgrade begin. */
async function startAndUpgrade(): Promise<void> {
  startLiveStream();
  lastStream().open();
  await vi.advanceTimersByTimeAsync(2000);
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.stubGlobal('EventSource', FakeEventSource);
  vi.stubGlobal('WebSocket', FakeWebSocket);
  resetFakeTransports();
  resetLiveStatusForTests();
  subscribeLiveStatus((next) => {
    status = next;
  });
  token = inOneHour();
  signIn(token);
  vi.spyOn(console, 'info').mockImplementation(() => undefined);
});

afterEach(() => {
  stopLiveStream();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe('event stream', () => {
  it('opens with the token and counts the opening', () => {
    startLiveStream();
    expect(lastStream().url).toBe(`/api/orvex/events/stream?token=${encodeURIComponent(token)}`);
    lastStream().open();
    expect(status).toMatchObject({
      mode: 'sse',
      connected: true,
      sseOpens: 1,
      lastEvent: 'sse-open',
    });
  });

  it('renews an expired token before it opens the stream and the socket', async () => {
    signIn(makeJwt(Math.floor(Date.now() / 1000) - 10, 'old'));
    const renewed = inOneHour('renewed');
    server.use(http.post('*/api/auth/refresh', () => HttpResponse.json({ accessToken: renewed })));
    startLiveStream();
    await vi.advanceTimersByTimeAsync(100);
    expect(FakeEventSource.instances.map(streamToken)).toEqual([renewed]);
    lastStream().open();
    await vi.advanceTimersByTimeAsync(2000);
    expect(socketAt(0).url).toBe(`ws://127.0.0.1:9090/ws?token=${encodeURIComponent(renewed)}`);
  });

  it('reports a dropped stream once and lets the browser retry', () => {
    startLiveStream();
    lastStream().open();
    lastStream().fail();
    expect(status).toMatchObject({ connected: false, lastEvent: 'sse-error' });
    lastStream().open();
    expect(status).toMatchObject({ connected: true, sseOpens: 2 });
    expect(FakeEventSource.instances).toHaveLength(1);
  });

  it('a second start while open does nothing', () => {
    startLiveStream();
    startLiveStream();
    expect(FakeEventSource.instances).toHaveLength(1);
  });

  it('delivers parsed messages from both transports and skips what is not JSON', async () => {
    const events: unknown[] = [];
    subscribeLiveEvents((event) => events.push(event));
    vi.spyOn(console, 'debug').mockImplementation(() => undefined);
    await startAndUpgrade();
    lastStream().emit('{"type":"stats","data":{"activeAgents":2}}');
    lastStream().emit('not json');
    socketAt(0).open();
    socketAt(0).emit('{"type":"agents","data":[]}');
    expect(events).toEqual([
      { type: 'stats', data: { activeAgents: 2 } },
      { type: 'agents', data: [] },
    ]);
  });
});

describe('socket upgrade', () => {
  it("waits 2 s, then tries the socket on the page's own origin only", async () => {
    startLiveStream();
    lastStream().open();
    await vi.advanceTimersByTimeAsync(1999);
    expect(FakeWebSocket.instances).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(socketAt(0).url).toBe(`ws://127.0.0.1:9090/ws?token=${encodeURIComponent(token)}`);
    socketAt(0).open();
    expect(status).toMatchObject({ mode: 'ws', connected: true, lastEvent: 'ws-open' });
  });

  it('gives the socket 1.5 s to open, then stays on the stream', async () => {
    await startAndUpgrade();
    await vi.advanceTimersByTimeAsync(1499);
    expect(socketAt(0).readyState).toBe(FakeWebSocket.CONNECTING);
    await vi.advanceTimersByTimeAsync(1);
    expect(socketAt(0).readyState).toBe(FakeWebSocket.CLOSED);
    expect(status).toMatchObject({ mode: 'sse', wsFallbacks: 1, lastEvent: 'ws-fallback' });
    await vi.advanceTimersByTimeAsync(60_000);
    expect(FakeWebSocket.instances).toHaveLength(1);
    expect(FakeEventSource.instances).toHaveLength(1);
  });

  it('falls back to the stream when the socket fails', async () => {
    await startAndUpgrade();
    socketAt(0).fail();
    await vi.advanceTimersByTimeAsync(1500);
    expect(status).toMatchObject({
      mode: 'sse',
      connected: true,
      wsFallbacks: 1,
      lastEvent: 'ws-fallback',
    });
    expect(lastStream().readyState).toBe(FakeEventSource.OPEN);
  });

  it('closes the stream once the socket has been stable for 5 s', async () => {
    await startAndUpgrade();
    socketAt(0).open();
    await vi.advanceTimersByTimeAsync(4999);
    expect(lastStream().readyState).toBe(FakeEventSource.OPEN);
    await vi.advanceTimersByTimeAsync(1);
    expect(lastStream().readyState).toBe(FakeEventSource.CLOSED);
  });

  it('a socket that closes after 3 s leaves the stream running', async () => {
    await startAndUpgrade();
    socketAt(0).open();
    await vi.advanceTimersByTimeAsync(3000);
    socketAt(0).drop();
    expect(FakeEventSource.instances).toHaveLength(1);
    expect(lastStream().readyState).toBe(FakeEventSource.OPEN);
    expect(status).toMatchObject({ mode: 'sse', connected: true, lastEvent: 'sse-open' });
    await vi.advanceTimersByTimeAsync(10000);
    expect(lastStream().readyState).toBe(FakeEventSource.OPEN);
    expect(FakeWebSocket.instances).toHaveLength(1);
  });

  it('a socket that closes after 10 s reopens the stream, then the socket', async () => {
    await startAndUpgrade();
    socketAt(0).open();
    await vi.advanceTimersByTimeAsync(10000);
    socketAt(0).drop();
    expect(FakeEventSource.instances).toHaveLength(2);
    expect(status).toMatchObject({ mode: 'sse', lastEvent: 'ws-close' });
    lastStream().open();
    expect(status).toMatchObject({ connected: true, sseOpens: 2 });
    await vi.advanceTimersByTimeAsync(2000);
    expect(FakeWebSocket.instances).toHaveLength(2);
    socketAt(1).open();
    expect(status).toMatchObject({ mode: 'ws', connected: true });
  });

  it('sends chat frames only over an open socket', async () => {
    expect(sendChatConfirm('s1', 'a1', true)).toBe(false);
    await startAndUpgrade();
    socketAt(0).open();
    sendChatMessage('s1', 'hello', ' ');
    sendChatMessage('s1', 'bonjour', 'fr');
    expect(sendChatConfirm('s1', 'a1', false)).toBe(true);
    expect(socketAt(0).sent.map((frame) => JSON.parse(frame) as unknown)).toEqual([
      { type: 'chat', sessionId: 's1', message: 'hello' },
      { type: 'chat', sessionId: 's1', message: 'bonjour', locale: 'fr' },
      { type: 'chat_confirm', sessionId: 's1', actionId: 'a1', confirmed: false },
    ]);
  });

  it('stop cancels a pending upgrade and closes everything', async () => {
    startLiveStream();
    lastStream().open();
    stopLiveStream();
    await vi.advanceTimersByTimeAsync(5000);
    expect(FakeWebSocket.instances).toHaveLength(0);
    expect(lastStream().readyState).toBe(FakeEventSource.CLOSED);
    expect(status).toMatchObject({ mode: null, connected: false, lastEvent: 'disconnected' });
  });
});

describe('reconnecting with a fresh token', () => {
  const FIFTEEN_MINUTES = 15 * 60;

  /** A refresh endpoint that is down until `up` is set, then hands out `marker` tokens. */
  function refreshServer(marker: string): { up: boolean; calls: number } {
    const state = { up: false, calls: 0 };
    server.use(
      http.post('*/api/auth/refresh', () => {
        state.calls += 1;
        if (!state.up) return HttpResponse.error();
        return HttpResponse.json({ accessToken: inOneHour(marker), refreshToken: 'refresh-2' });
      }),
    );
    return state;
  }

  function signInForFifteenMinutes(): string {
    const now = Math.floor(Date.now() / 1000);
    const claims = { sub: 'issued', iat: now, exp: now + FIFTEEN_MINUTES };
    const issued = `x.${btoa(JSON.stringify(claims))}.sig`;
    signIn(issued);
    return issued;
  }

  function giveUp(stream: FakeEventSource): void {
    stream.readyState = FakeEventSource.CLOSED;
    stream.onerror?.(new Event('error'));
  }

  it('after a restart past the token life, the socket comes back with a renewed token', async () => {
    vi.spyOn(console, 'debug').mockImplementation(() => undefined);
    const refresh = refreshServer('renewed');
    signInForFifteenMinutes();
    await startAndUpgrade();
    socketAt(0).open();
    await vi.advanceTimersByTimeAsync(16 * 60 * 1000);
    socketAt(0).drop(); // the server goes down
    await vi.advanceTimersByTimeAsync(10_000);
    expect(refresh.calls).toBeGreaterThan(0);
    expect(FakeEventSource.instances).toHaveLength(1);
    expect(status).toMatchObject({ connected: false });
    refresh.up = true;
    await vi.advanceTimersByTimeAsync(30_000);
    expect(FakeEventSource.instances).toHaveLength(2);
    const renewed = streamToken(lastStream());
    expect(markerOf(renewed)).toBe('renewed');
    lastStream().open();
    await vi.advanceTimersByTimeAsync(2000);
    expect(FakeWebSocket.instances).toHaveLength(2);
    expect(socketAt(1).url).toBe(`ws://127.0.0.1:9090/ws?token=${encodeURIComponent(renewed!)}`);
  });

  it.each([
    ['the browser retries with a token that has expired', 16 * 60 * 1000, false],
    ['the browser gives up', 60 * 1000, true],
  ])('reopens the stream itself when %s', async (_label, wait, gaveUp) => {
    const refresh = refreshServer('renewed');
    refresh.up = true;
    signInForFifteenMinutes();
    startLiveStream();
    lastStream().open();
    await vi.advanceTimersByTimeAsync(1600); // the socket fails: stay on the stream
    await vi.advanceTimersByTimeAsync(wait);
    const first = lastStream();
    if (gaveUp) giveUp(first);
    else first.fail();
    expect(first.readyState).toBe(FakeEventSource.CLOSED);
    await vi.advanceTimersByTimeAsync(999);
    expect(FakeEventSource.instances).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(500);
    expect(FakeEventSource.instances).toHaveLength(2);
    expect(markerOf(streamToken(lastStream()))).toBe(gaveUp ? 'issued' : 'renewed');
    expect(refresh.calls).toBe(gaveUp ? 0 : 1);
  });

  it('backs off while the server stays away and starts over after an opening', async () => {
    startLiveStream();
    lastStream().open();
    const openedAt: number[] = [];
    const start = Date.now();
    for (let i = 0; i < 3; i += 1) {
      giveUp(lastStream());
      const count = FakeEventSource.instances.length;
      while (FakeEventSource.instances.length === count) await vi.advanceTimersByTimeAsync(100);
      openedAt.push(Date.now() - start);
    }
    expect(openedAt[1]! - openedAt[0]!).toBeGreaterThanOrEqual(2000);
    expect(openedAt[2]! - openedAt[1]!).toBeGreaterThanOrEqual(4000);
    lastStream().open();
    giveUp(lastStream());
    await vi.advanceTimersByTimeAsync(1000);
    expect(FakeEventSource.instances).toHaveLength(5);
  });

  it('a stop during a renewal opens nothing afterwards', async () => {
    const refresh = refreshServer('late');
    refresh.up = true;
    signIn(makeJwt(Math.floor(Date.now() / 1000) - 10));
    startLiveStream();
    stopLiveStream();
    await vi.advanceTimersByTimeAsync(5000);
    expect(FakeEventSource.instances).toHaveLength(0);
    expect(FakeWebSocket.instances).toHaveLength(0);
  });
});
