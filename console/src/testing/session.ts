import { useAuthStore, type SessionUser } from '../lib/session/authStore';

function base64url(value: unknown): string {
  return btoa(JSON.stringify(value)).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

/** A signed-looking JWT whose payload carries the given expiry (seconds) and a marker. */
export function makeJwt(expSeconds: number, marker = 'a'): string {
  return `${base64url({ alg: 'HS256', typ: 'JWT' })}.${base64url({ sub: marker, exp: expSeconds })}.sig`;
}

export function inOneHour(marker = 'a'): string {
  return makeJwt(Math.floor(Date.now() / 1000) + 3600, marker);
}

export function userWithRoles(roles: string[], username = 'ada'): SessionUser {
  return { id: '1', username, roles, activeOrg: null, organizations: [] };
}

/** Puts a session in the store, which also writes it to local storage as a reload would find it. */
export function signIn(
  token: string,
  user: SessionUser = userWithRoles(['ADMIN']),
  refresh = 'refresh-1',
): void {
  useAuthStore.setState({ token, refresh, user });
}

export function signOutStore(): void {
  useAuthStore.setState({ token: null, refresh: null, user: null });
}
