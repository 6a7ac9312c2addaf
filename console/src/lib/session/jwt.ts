/** The token's expiry in epoch milliseconds, or null when it is not a readable JWT. */
export function decodeJwtExpiry(token: string): number | null {
  const parts = token.split('.');
  if (parts.length !== 3) return null;
  try {
    const base64 = (parts[1] ?? '').replace(/-/g, '+').replace(/_/g, '/');
    const padded = base64 + '='.repeat((4 - (base64.length % 4)) % 4);
    const payload = JSON.parse(atob(padded)) as { exp?: unknown } | null;
    const exp = payload?.exp;
    return typeof exp === 'number' && Number.isFinite(exp) ? exp * 1000 : null;
  } catch {
    return null;
  }
}

/** A JWT whose expiry lies in the future; anything else counts as no token. */
export function isLiveJwt(token: string | null, now = Date.now()): token is string {
  if (token === null) return false;
  const expiry = decodeJwtExpiry(token);
  return expiry !== null && expiry > now;
}
