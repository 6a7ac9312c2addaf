import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeEventSource, FakeWebSocket, resetFakeTransports } from '../../testing/fakeTransports';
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

  it('leaves an expired token out and never tries the socket', async () => {
    signIn(makeJwt(Math.floor(Date.now() / 1000) - 10));
    await startAndUpgrade();
    expect(lastStream().url).toBe('/api/orvex/events/stream');
    expect(FakeWebSocket.instances).toHaveLength(0);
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
  it('waits 2 s, then tries the neighbouring port before the page port', async () => {
    startLiveStream();
    lastStream().open();
    await vi.advanceTimersByTimeAsync(1999);
    expect(FakeWebSocket.instances).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    const query = `?token=${encodeURIComponent(token)}`;
    expect(socketAt(0).url).toBe(`ws://127.0.0.1:9091/ws${query}`);
    socketAt(0).fail();
    expect(socketAt(1).url).toBe(`ws://127.0.0.1:9090/ws${query}`);
    socketAt(1).open();
    expect(status).toMatchObject({ mode: 'ws', connected: true, lastEvent: 'ws-open' });
  });

  it('gives a candidate 1.5 s to open before moving on', async () => {
    await startAndUpgrade();
    await vi.advanceTimersByTimeAsync(1499);
    expect(FakeWebSocket.instances).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(socketAt(0).readyState).toBe(FakeWebSocket.CLOSED);
    expect(FakeWebSocket.instances).toHaveLength(2);
  });

  it('falls back to the stream when every candidate fails', async () => {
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

  it('a socket that closes after 10 s reopens the stream and tries no new socket', async () => {
    await startAndUpgrade();
    socketAt(0).open();
    await vi.advanceTimersByTimeAsync(10000);
    socketAt(0).drop();
    expect(FakeEventSource.instances).toHaveLength(2);
    expect(status).toMatchObject({ mode: 'sse', lastEvent: 'ws-close' });
    lastStream().open();
    expect(status).toMatchObject({ connected: true, sseOpens: 2 });
    await vi.advanceTimersByTimeAsync(10000);
    expect(FakeWebSocket.instances).toHaveLength(1);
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
