import { isFreshJwt, isLiveJwt } from '../session/jwt';
import { currentLiveStatus, deliverLiveData, updateLiveStatus } from './liveStatus';
import { getToken } from '../session/storedSession';
import { freshAccessToken } from '../http/tokenRefresh';
import { socketAddress } from './socketAddress';

export type { LiveStatus, LiveMessage } from './liveStatus';
export { subscribeLiveEvents, subscribeLiveStatus } from './liveStatus';

const UPGRADE_DELAY_MS = 2000;
const CANDIDATE_LIMIT_MS = 1500;
const STABLE_MS = 5000;
const RECONNECT_FIRST_MS = 1000;
const RECONNECT_MAX_MS = 30_000;

let stream: EventSource | null = null;
let streamToken: string | null = null;
let streamConnected = false;
let running = false;
// Bumped on every stop: a renewal that ends after it opens nothing.
let generation = 0;
let reconnectTimer: ReturnType<typeof setTimeout> | null = null;
let reconnectDelay = RECONNECT_FIRST_MS;
// Set when a long-lived socket went away: the socket is tried again once the stream is back.
let upgradeAfterReconnect = false;
let socket: WebSocket | null = null;
let socketOpenedAt = 0;
let upgradeTimer: ReturnType<typeof setTimeout> | null = null;
let stableTimer: ReturnType<typeof setTimeout> | null = null;
let abandonAttempt: (() => void) | null = null;

function clearTimer(timer: ReturnType<typeof setTimeout> | null): null {
  if (timer !== null) clearTimeout(timer);
  return null;
}

/**
 * Hands `proceed` a token that stays valid a while: at once when the stored one does, else
 * after a renewal through the shared refresher. The server closes a live channel when its token
 * expires and refuses one opened with an expired token, so a reconnect never reuses an old one.
 */
function withFreshToken(proceed: (token: string | null) => void): void {
  const token = getToken();
  if (isFreshJwt(token)) {
    proceed(token);
    return;
  }
  const run = generation;
  void freshAccessToken().then((fresh) => {
    if (run === generation && running) proceed(fresh);
  });
}

function scheduleReconnect(): void {
  reconnectTimer = clearTimer(reconnectTimer);
  updateLiveStatus({ connected: false });
  reconnectTimer = setTimeout(() => {
    reconnectTimer = null;
    connectStream();
  }, reconnectDelay);
  reconnectDelay = Math.min(reconnectDelay * 2, RECONNECT_MAX_MS);
}

/** Opens the stream with a fresh token; without one it tries again later. */
function connectStream(): void {
  withFreshToken((token) => {
    if (stream !== null) return;
    if (token === null) scheduleReconnect();
    else openStream(token);
  });
}

function openStream(token: string): void {
  updateLiveStatus({ mode: 'sse' });
  const source = new EventSource(`/api/orvex/events/stream?token=${encodeURIComponent(token)}`);
  stream = source;
  streamToken = token;
  streamConnected = false;
  source.onopen = () => {
    if (stream !== source) return;
    streamConnected = true;
    reconnectDelay = RECONNECT_FIRST_MS;
    if (upgradeAfterReconnect && socket === null && upgradeTimer === null) {
      upgradeAfterReconnect = false;
      upgradeTimer = setTimeout(tryUpgrade, UPGRADE_DELAY_MS);
    }
    const { sseOpens, mode } = currentLiveStatus();
    updateLiveStatus({
      connected: true,
      sseOpens: sseOpens + 1,
      ...(mode === 'ws' ? {} : { lastEvent: 'sse-open' }),
    });
    console.info('[Orvex] Connected via SSE');
  };
  source.onmessage = (message: MessageEvent) => deliverLiveData(message.data);
  source.onerror = () => onStreamError(source);
}

function onStreamError(source: EventSource): void {
  if (stream !== source) return;
  if (streamConnected) {
    streamConnected = false;
    if (currentLiveStatus().mode !== 'ws')
      updateLiveStatus({ connected: false, lastEvent: 'sse-error' });
    console.info('[Orvex] SSE connection dropped, browser will retry');
  }
  // The browser retries with the address it opened, token included: once that token has
  // expired (or the browser gave up), reconnect with a fresh one instead.
  if (source.readyState === EventSource.CLOSED || !isLiveJwt(streamToken)) {
    closeStream();
    if (socket === null) scheduleReconnect();
  }
}

function closeStream(): void {
  if (stream === null) return;
  stream.onopen = null;
  stream.onmessage = null;
  stream.onerror = null;
  stream.close();
  stream = null;
  streamToken = null;
  streamConnected = false;
}

function streamIsOpen(): boolean {
  return stream !== null && stream.readyState === EventSource.OPEN;
}

function onSocketClose(ws: WebSocket): void {
  if (socket !== ws) return;
  socket = null;
  stableTimer = clearTimer(stableTimer);
  if (Date.now() - socketOpenedAt < STABLE_MS) {
    // A short-lived socket: the stream never went away, keep using it.
    if (streamIsOpen()) updateLiveStatus({ mode: 'sse', connected: true, lastEvent: 'sse-open' });
    else {
      updateLiveStatus({ mode: null, connected: false, lastEvent: 'ws-close' });
      if (stream === null && reconnectTimer === null) connectStream();
    }
    return;
  }
  // A socket that lived a while went away (token expiry, server restart): start over, each
  // step with a fresh token.
  updateLiveStatus({ mode: null, connected: false, lastEvent: 'ws-close' });
  closeStream();
  upgradeAfterReconnect = true;
  connectStream();
}

function onSocketOpen(ws: WebSocket): void {
  socket = ws;
  socketOpenedAt = Date.now();
  updateLiveStatus({ mode: 'ws', connected: true, lastEvent: 'ws-open' });
  ws.onmessage = (message: MessageEvent) => deliverLiveData(message.data);
  ws.onerror = null;
  ws.onclose = () => onSocketClose(ws);
  stableTimer = setTimeout(() => {
    stableTimer = null;
    if (socket !== ws || ws.readyState !== WebSocket.OPEN) return;
    closeStream();
    console.info(`[Orvex] WS stable for ${STABLE_MS}ms — tearing down SSE`);
  }, STABLE_MS);
}

function detach(ws: WebSocket): void {
  ws.onopen = null;
  ws.onerror = null;
  ws.onclose = null;
  ws.onmessage = null;
}

function fallBackToStream(): void {
  const { wsFallbacks } = currentLiveStatus();
  updateLiveStatus({ wsFallbacks: wsFallbacks + 1, lastEvent: 'ws-fallback' });
  console.info('[Orvex] WebSocket upgrade unavailable, staying on SSE');
  if (stream === null && reconnectTimer === null) connectStream();
}

/** The socket only ever goes to the page's own origin. */
function trySocket(token: string): void {
  abandonAttempt = null;
  let ws: WebSocket;
  try {
    ws = new WebSocket(socketAddress(window.location, token));
  } catch {
    fallBackToStream();
    return;
  }
  const fail = (): void => {
    clearTimeout(limit);
    abandonAttempt = null;
    detach(ws);
    ws.close();
    fallBackToStream();
  };
  const limit = setTimeout(fail, CANDIDATE_LIMIT_MS);
  abandonAttempt = () => {
    clearTimeout(limit);
    detach(ws);
    ws.close();
  };
  ws.onerror = fail;
  ws.onclose = fail;
  ws.onopen = () => {
    clearTimeout(limit);
    abandonAttempt = null;
    onSocketOpen(ws);
  };
}

function tryUpgrade(): void {
  upgradeTimer = null;
  withFreshToken((token) => {
    if (token !== null && socket === null && abandonAttempt === null) trySocket(token);
  });
}

/** Opens the event stream and, a little later, tries to move to a socket. */
export function startLiveStream(): void {
  if (running) return;
  if (typeof EventSource === 'undefined') return; // a browser without server events gets none
  running = true;
  reconnectDelay = RECONNECT_FIRST_MS;
  connectStream();
  upgradeTimer = setTimeout(tryUpgrade, UPGRADE_DELAY_MS);
}

export function stopLiveStream(): void {
  running = false;
  upgradeAfterReconnect = false;
  generation += 1;
  reconnectTimer = clearTimer(reconnectTimer);
  upgradeTimer = clearTimer(upgradeTimer);
  stableTimer = clearTimer(stableTimer);
  abandonAttempt?.();
  abandonAttempt = null;
  if (socket !== null) {
    detach(socket);
    socket.close();
    socket = null;
  }
  closeStream();
  updateLiveStatus({ mode: null, connected: false, lastEvent: 'disconnected' });
}

function sendFrame(frame: Record<string, unknown>): boolean {
  if (socket === null || socket.readyState !== WebSocket.OPEN) return false;
  socket.send(JSON.stringify(frame));
  return true;
}

export function sendChatMessage(sessionId: string, message: string, locale?: string): void {
  const frame: Record<string, unknown> = { type: 'chat', sessionId, message };
  if (locale !== undefined && locale.trim() !== '') frame.locale = locale;
  sendFrame(frame);
}

export function sendChatStop(sessionId: string): void {
  sendFrame({ type: 'chat_stop', sessionId });
}

export function sendChatConfirm(sessionId: string, actionId: string, confirmed: boolean): boolean {
  return sendFrame({ type: 'chat_confirm', sessionId, actionId, confirmed });
}
