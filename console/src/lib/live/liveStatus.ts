export type LiveEvent =
  'idle' | 'sse-open' | 'sse-error' | 'ws-open' | 'ws-close' | 'ws-fallback' | 'disconnected';

export interface LiveStatus {
  mode: 'sse' | 'ws' | null;
  connected: boolean;
  sseOpens: number;
  wsFallbacks: number;
  lastEvent: LiveEvent;
}

export type LiveMessage = Record<string, unknown>;

const initialStatus: LiveStatus = {
  mode: null,
  connected: false,
  sseOpens: 0,
  wsFallbacks: 0,
  lastEvent: 'idle',
};

let status: LiveStatus = initialStatus;
const statusListeners = new Set<(status: LiveStatus) => void>();
const eventListeners = new Set<(event: LiveMessage) => void>();

export function currentLiveStatus(): LiveStatus {
  return status;
}

export function updateLiveStatus(change: Partial<LiveStatus>): void {
  status = { ...status, ...change };
  for (const listener of statusListeners) listener(status);
}

/** Gets the current status at once, then every change. */
export function subscribeLiveStatus(listener: (status: LiveStatus) => void): () => void {
  statusListeners.add(listener);
  listener(status);
  return () => statusListeners.delete(listener);
}

/** Gets every parsed event from whichever transport delivers it. */
export function subscribeLiveEvents(listener: (event: LiveMessage) => void): () => void {
  eventListeners.add(listener);
  return () => eventListeners.delete(listener);
}

export function deliverLiveData(data: unknown): void {
  let parsed: unknown;
  try {
    parsed = JSON.parse(String(data));
  } catch (error) {
    console.debug('[Orvex] live message is not JSON', error);
    return;
  }
  if (parsed === null || typeof parsed !== 'object') return;
  for (const listener of eventListeners) listener(parsed as LiveMessage);
}

/** For tests: back to the state of a fresh page. */
export function resetLiveStatusForTests(): void {
  status = initialStatus;
  statusListeners.clear();
  eventListeners.clear();
}
