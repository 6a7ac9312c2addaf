import { isFreshJwt } from './jwt';

export interface SessionTokens {
  token: string | null;
  refresh: string | null;
}

export type RefreshStep =
  /** Another tab renewed or signed in already: take the stored session. */
  | { kind: 'adopt' }
  /** Renew with this refresh token (the stored one when another tab rotated it). */
  | { kind: 'renew'; refresh: string }
  /** Nothing is left to renew with. */
  | { kind: 'signed-out' };

/**
 * What a tab does once it holds the refresh lock. A refresh token is single use: renewing with
 * one another tab already used ends the whole sign-in, so the stored session always wins over
 * what this tab still holds.
 */
export function decideRefresh(
  held: SessionTokens,
  stored: SessionTokens | null,
  now: number,
): RefreshStep {
  const storedFresh = stored !== null && isFreshJwt(stored.token, now);
  if (stored?.refresh != null && stored.refresh !== held.refresh) {
    return storedFresh ? { kind: 'adopt' } : { kind: 'renew', refresh: stored.refresh };
  }
  if (storedFresh && stored.token !== held.token) return { kind: 'adopt' };
  if (held.refresh !== null) return { kind: 'renew', refresh: held.refresh };
  return { kind: 'signed-out' };
}

/** After the server refused `used`: adopt what another tab stored meanwhile, else sign out. */
export function afterRefusal(used: string, stored: SessionTokens | null): 'adopt' | 'signed-out' {
  return stored?.refresh != null && stored.refresh !== used ? 'adopt' : 'signed-out';
}
