import { decodeJwtExpiry } from './jwt';
import { useAuthStore } from './authStore';

export { decodeJwtExpiry } from './jwt';

const REFRESH_AHEAD_MS = 60000;
const MIN_DELAY_MS = 1000;

let timer: ReturnType<typeof setTimeout> | null = null;
let inFlight: Promise<void> | null = null;

/** Renews the session; every caller during one run shares it. */
export function triggerRefresh(): Promise<void> {
  inFlight ??= useAuthStore
    .getState()
    .refreshToken()
    .finally(() => {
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
