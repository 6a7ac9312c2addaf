// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { isFreshJwt, renewalMargin } from './jwt';

const NOW = 1_800_000_000;

function jwt(claims: Record<string, unknown>): string {
  return `h.${btoa(JSON.stringify(claims)).replace(/=+$/, '')}.s`;
}

describe('renewal margin', () => {
  it.each([
    ['a 15-minute token: a minute', { iat: NOW, exp: NOW + 900 }, 60_000],
    ['an 8-second token: a fifth of its life', { iat: NOW, exp: NOW + 8 }, 1_600],
    ['no issue time: a minute', { exp: NOW + 8 }, 60_000],
    ['an issue time after expiry: a minute', { iat: NOW + 9, exp: NOW + 8 }, 60_000],
  ])('%s', (_label, claims, margin) => {
    expect(renewalMargin(jwt(claims))).toBe(margin);
  });
});

describe('fresh token', () => {
  it.each([
    ['well before the margin', { iat: NOW, exp: NOW + 900 }, NOW * 1000 + 800_000, true],
    ['inside the last minute', { iat: NOW, exp: NOW + 900 }, NOW * 1000 + 850_000, false],
    ['expired', { iat: NOW, exp: NOW + 900 }, NOW * 1000 + 901_000, false],
    ['short-lived, early', { iat: NOW, exp: NOW + 8 }, NOW * 1000 + 6_000, true],
    ['short-lived, in its last fifth', { iat: NOW, exp: NOW + 8 }, NOW * 1000 + 6_500, false],
  ])('%s', (_label, claims, now, fresh) => {
    expect(isFreshJwt(jwt(claims), now)).toBe(fresh);
  });

  it.each([null, 'not-a-jwt', jwt({ iat: NOW })])('%s is never fresh', (token) => {
    expect(isFreshJwt(token, NOW * 1000)).toBe(false);
  });
});
