import { isLiveJwt } from '../session/jwt';
import { currentLiveStatus, deliverLiveData, updateLiveStatus } from './liveStatus';
import { getToken } from '../session/storedSession';
import { socketCandidates } from './socketCandidates';

export type { LiveStatus, LiveMessage } from './liveStatus';
export { subscribeLiveEvents, subscribeLiveStatus } from './liveStatus';

const UPGRADE_DELAY_MS = 2000;
const CANDIDATE_LIMIT_MS = 1500;
const STABLE_MS = 5000;

let stream: EventSource | null = null;
let streamConnected = false;
let socket: WebSocket | null = null;
let socketOpenedAt = 0;
let upgradeTimer: ReturnType<typeof setTimeout> | null = null;
let stableTimer: ReturnType<typeof setTimeout> | null = null;
let abandonAttempt: (() => void) | null = null;

function clearTimer(timer: ReturnType<typeof setTimeout> | null): null {
  if (timer !== null) clearTimeout(timer);
  return null;
}

function streamAddress(): string {
  const token = getToken();
  const base = '/api/orvex/events/stream';
  return isLiveJwt(token) ? `${base}?token=${encodeURIComponent(token)}` : base;
}

function openStream(): void {
  updateLiveStatus({ mode: 'sse' });
  const source = new EventSource(streamAddress());
  stream = source;
  streamConnected = false;
  source.onopen = () => {
    if (stream !== source) return;
    streamConnected = true;
    const { sseOpens, mode } = currentLiveStatus();
    updateLiveStatus({
      connected: true,
      sseOpens: sseOpens + 1,
      ...(mode === 'ws' ? {} : { lastEvent: 'sse-open' }),
    });
    console.info('[Orvex] Connected via SSE');
  };
  source.onmessage = (message: MessageEvent) => deliverLiveData(message.data);
  source.onerror = () => {
    if (stream !== source || !streamConnected) return;
    streamConnected = false;
    if (currentLiveStatus().mode !== 'ws')
      updateLiveStatus({ connected: false, lastEvent: 'sse-error' });
    console.info('[Orvex] SSE connection dropped, browser will retry');
  };
}

function closeStream(): void {
  if (stream === null) return;
  stream.onopen = null;
  stream.onmessage = null;
  stream.onerror = null;
  stream.close();
  stream = null;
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
    else updateLiveStatus({ mode: null, connected: false, lastEvent: 'ws-close' });
    return;
  }
  updateLiveStatus({ mode: null, connected: false, lastEvent: 'ws-close' });
  closeStream();
  openStream();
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

function tryCandidate(candidates: string[], index: number): void {
  abandonAttempt = null;
  const url = candidates[index];
  if (url === undefined) {
    const { wsFallbacks } = currentLiveStatus();
    updateLiveStatus({ wsFallbacks: wsFallbacks + 1, lastEvent: 'ws-fallback' });
    console.info('[Orvex] WebSocket upgrade unavailable, staying on SSE');
    return;
  }
  let ws: WebSocket;
  try {
    ws = new WebSocket(url);
  } catch {
    tryCandidate(candidates, index + 1);
    return;
  }
  const fail = (): void => {
    clearTimeout(limit);
    detach(ws);
    ws.close();
    tryCandidate(candidates, index + 1);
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
  const token = getToken();
  if (!isLiveJwt(token)) return;
  tryCandidate(socketCandidates(window.location, token), 0);
}

/** Opens the event stream and, a little later, tries to move to a socket. */
export function startLiveStream(): void {
  if (socket !== null || stream !== null) return;
  if (typeof EventSource === 'undefined') return; // a browser without server events gets none
  openStream();
  upgradeTimer = setTimeout(tryUpgrade, UPGRADE_DELAY_MS);
}

export function stopLiveStream(): void {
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
