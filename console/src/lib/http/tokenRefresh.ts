import { decodeJwtExpiry, isFreshJwt, isLiveJwt, renewalMargin } from '../session/jwt';
import { getToken } from '../session/storedSession';

export { decodeJwtExpiry } from '../session/jwt';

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

/**
 * A token that stays valid a while: the stored one, or one renewed through the shared refresher
 * when it is expired or due. Null when none can be had now (signed out, server unreachable).
 */
export async function freshAccessToken(): Promise<string | null> {
  if (isFreshJwt(getToken())) return getToken();
  try {
    await triggerRefresh();
  } catch (error) {
    console.debug('[Auth] renewal for the live channel failed', error);
  }
  const token = getToken();
  return isLiveJwt(token) ? token : null;
}

/**
 * Renews a minute before the token expires, or a fifth of its life for a short-lived one (never
 * sooner than one second from now).
 */
export function scheduleTokenRefresh(token: string): void {
  cancelScheduledRefresh();
  const expiry = decodeJwtExpiry(token);
  if (expiry === null) return;
  const delay = Math.max(MIN_DELAY_MS, expiry - Date.now() - renewalMargin(token));
  timer = setTimeout(() => {
    timer = null;
    triggerRefresh().catch((error: unknown) => {
      console.debug('[Auth] scheduled refresh failed', error);
    });
  }, delay);
}
