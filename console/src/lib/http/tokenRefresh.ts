import { decodeJwtExpiry } from '../session/jwt';

export { decodeJwtExpiry } from '../session/jwt';

const REFRESH_AHEAD_MS = 60000;
const MIN_DELAY_MS = 1000;

let timer: ReturnType<typeof setTimeout> | null = null;
let inFlight: Promise<void> | null = null;

type Refresher = () => Promise<void>;
let refresher: Refresher = () => Promise.resolve();

/** The session store says how a session is renewed; the request core only asks for it. */
export function setRefresher(next: Refresher): void {
  refresher = next;
}

/** Renews the session; every caller during one run shares it. */
export function triggerRefresh(): Promise<void> {
  inFlight ??= refresher().finally(() => {
    inFlight = null;
  });
  return inFlight;
}

export function cancelScheduledRefresh(): void {
  if (timer !== null) clearTimeout(timer);
  timer = null;
}

/** Renews a minute before the token expires (never sooner than one second from now). */
export function scheduleTokenRefresh(token: string): void {
  cancelScheduledRefresh();
  const expiry = decodeJwtExpiry(token);
  if (expiry === null) return;
  const delay = Math.max(MIN_DELAY_MS, expiry - Date.now() - REFRESH_AHEAD_MS);
  timer = setTimeout(() => {
    timer = null;
    triggerRefresh().catch((error: unknown) => {
      console.debug('[Auth] scheduled refresh failed', error);
    });
  }, delay);
}
