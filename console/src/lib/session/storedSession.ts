import { readStorage, removeStorage } from '../storage';
import { pageNavigation } from '../pageNavigation';

export const AUTH_STORAGE_KEY = 'orvex-auth';

/** The stored access token, read on every call so every tab uses the latest one. */
export function getToken(): string | null {
  const raw = readStorage(AUTH_STORAGE_KEY);
  if (raw === null) return null;
  try {
    const parsed = JSON.parse(raw) as { state?: { token?: unknown } } | null;
    const token = parsed?.state?.token;
    return typeof token === 'string' && token !== '' ? token : null;
  } catch {
    return null;
  }
}

/** Ends the session everywhere: the full page load drops all in-memory state too. */
export function forceSignOut(): void {
  removeStorage(AUTH_STORAGE_KEY);
  if (window.location.pathname !== '/login') pageNavigation.load('/login');
}

const AUTH_PATHS = ['/auth/login', '/auth/register', '/auth/refresh', '/auth/2fa/validate'];

export function isAuthPath(path: string): boolean {
  return AUTH_PATHS.some((prefix) => path.startsWith(prefix));
}
