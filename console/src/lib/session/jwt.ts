const MAX_RENEWAL_MARGIN_MS = 60_000;

function decodeClaims(token: string): Record<string, unknown> | null {
  const parts = token.split('.');
  if (parts.length !== 3) return null;
  try {
    const base64 = (parts[1] ?? '').replace(/-/g, '+').replace(/_/g, '/');
    const padded = base64 + '='.repeat((4 - (base64.length % 4)) % 4);
    const payload = JSON.parse(atob(padded)) as unknown;
    return payload !== null && typeof payload === 'object'
      ? (payload as Record<string, unknown>)
      : null;
  } catch {
    return null;
  }
}

function secondsClaim(claims: Record<string, unknown> | null, name: string): number | null {
  const value = claims?.[name];
  return typeof value === 'number' && Number.isFinite(value) ? value * 1000 : null;
}

/** The token's expiry in epoch milliseconds, or null when it is not a readable JWT. */
export function decodeJwtExpiry(token: string): number | null {
  return secondsClaim(decodeClaims(token), 'exp');
}

/** A JWT whose expiry lies in the future; anything else counts as no token. */
export function isLiveJwt(token: string | null, now = Date.now()): token is string {
  if (token === null) return false;
  const expiry = decodeJwtExpiry(token);
  return expiry !== null && expiry > now;
}

/**
 * How long before expiry a token is renewed: a minute, or a fifth of a shorter life, so a
 * short-lived token is not renewed every second.
 */
export function renewalMargin(token: string): number {
  const claims = decodeClaims(token);
  const expiry = secondsClaim(claims, 'exp');
  const issued = secondsClaim(claims, 'iat');
  if (expiry === null || issued === null || expiry <= issued) return MAX_RENEWAL_MARGIN_MS;
  return Math.min(MAX_RENEWAL_MARGIN_MS, (expiry - issued) / 5);
}

/** A token that is not due for renewal yet. */
export function isFreshJwt(token: string | null, now = Date.now()): token is string {
  if (token === null) return false;
  const expiry = decodeJwtExpiry(token);
  return expiry !== null && expiry - now > renewalMargin(token);
}
