import { readStorage, removeStorage } from '../storage';
import { pageNavigation } from '../pageNavigation';
import { isLiveJwt } from './jwt';
import type { SessionUser } from './sessionUser';

export const AUTH_STORAGE_KEY = 'orvex-auth';

export interface StoredSession {
  token: string | null;
  refresh: string | null;
  user: SessionUser | null;
}

function text(value: unknown): string | null {
  return typeof value === 'string' && value !== '' ? value : null;
}

/** The session as every tab shares it in local storage; null when none is stored. */
export function readStoredSession(): StoredSession | null {
  const raw = readStorage(AUTH_STORAGE_KEY);
  if (raw === null) return null;
  try {
    const state = (JSON.parse(raw) as { state?: Record<string, unknown> } | null)?.state;
    if (state === undefined || state === null) return null;
    const user = state.user;
    return {
      token: text(state.token),
      refresh: text(state.refresh),
      user: user !== null && typeof user === 'object' ? (user as SessionUser) : null,
    };
  } catch {
    return null;
  }
}

/** The stored access token, read on every call so every tab uses the latest one. */
export function getToken(): string | null {
  return readStoredSession()?.token ?? null;
}

/**
 * Ends the session everywhere: the full page load drops all in-memory state too. Given the token
 * that failed, it first looks again: when another tab stored a newer live token meanwhile, the
 * session goes on.
 */
export function forceSignOut(failedToken?: string | null): void {
  const current = getToken();
  if (failedToken !== undefined && current !== failedToken && isLiveJwt(current)) return;
  removeStorage(AUTH_STORAGE_KEY);
  if (window.location.pathname !== '/login') pageNavigation.load('/login');
}

const AUTH_PATHS = ['/auth/login', '/auth/register', '/auth/refresh', '/auth/2fa/validate'];

export function isAuthPath(path: string): boolean {
  return AUTH_PATHS.some((prefix) => path.startsWith(prefix));
}
