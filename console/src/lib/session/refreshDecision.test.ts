// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { makeJwt } from '../../testing/session';
import { afterRefusal, decideRefresh, type SessionTokens } from './refreshDecision';

const NOW = 1_800_000_000_000;
const at = (secondsFromNow: number, marker: string): string =>
  makeJwt(NOW / 1000 + secondsFromNow, marker);

const HELD_EXPIRED = at(-5, 'held');
const HELD_DUE = at(30, 'held'); // inside the minute before expiry
const HELD_FRESH = at(600, 'held');
const OTHER_FRESH = at(900, 'other');
const OTHER_EXPIRED = at(-1, 'other');

describe('what a tab does once it holds the refresh lock', () => {
  it.each<[string, SessionTokens, SessionTokens | null, ReturnType<typeof decideRefresh>]>([
    [
      'nothing changed, token expired: renew with the held token',
      { token: HELD_EXPIRED, refresh: 'r1' },
      { token: HELD_EXPIRED, refresh: 'r1' },
      { kind: 'renew', refresh: 'r1' },
    ],
    [
      'nothing changed, token due: renew',
      { token: HELD_DUE, refresh: 'r1' },
      { token: HELD_DUE, refresh: 'r1' },
      { kind: 'renew', refresh: 'r1' },
    ],
    [
      'nothing changed, token fresh but refused by the server: renew',
      { token: HELD_FRESH, refresh: 'r1' },
      { token: HELD_FRESH, refresh: 'r1' },
      { kind: 'renew', refresh: 'r1' },
    ],
    [
      'another tab rotated the refresh token: adopt',
      { token: HELD_EXPIRED, refresh: 'r1' },
      { token: OTHER_FRESH, refresh: 'r2' },
      { kind: 'adopt' },
    ],
    [
      'another tab rotated it, and its token has run out too: renew with the stored one',
      { token: HELD_EXPIRED, refresh: 'r1' },
      { token: OTHER_EXPIRED, refresh: 'r2' },
      { kind: 'renew', refresh: 'r2' },
    ],
    [
      'a fresh access token was stored under the same refresh token: adopt',
      { token: HELD_EXPIRED, refresh: 'r1' },
      { token: OTHER_FRESH, refresh: 'r1' },
      { kind: 'adopt' },
    ],
    [
      'another tab signed in while this one holds nothing: adopt',
      { token: null, refresh: null },
      { token: OTHER_FRESH, refresh: 'r9' },
      { kind: 'adopt' },
    ],
    [
      'nothing stored (storage blocked): renew with the held token',
      { token: HELD_EXPIRED, refresh: 'r1' },
      null,
      { kind: 'renew', refresh: 'r1' },
    ],
    [
      'the stored session was signed out: renew with the held token, the server decides',
      { token: HELD_EXPIRED, refresh: 'r1' },
      { token: null, refresh: null },
      { kind: 'renew', refresh: 'r1' },
    ],
    [
      'no refresh token anywhere: signed out',
      { token: HELD_EXPIRED, refresh: null },
      null,
      {
        kind: 'signed-out',
      },
    ],
  ])('%s', (_label, held, stored, expected) => {
    expect(decideRefresh(held, stored, NOW)).toEqual(expected);
  });
});

describe('after the server refused a refresh token', () => {
  it.each<[string, SessionTokens | null, ReturnType<typeof afterRefusal>]>([
    [
      'the stored session still holds it: sign out',
      { token: HELD_EXPIRED, refresh: 'r1' },
      'signed-out',
    ],
    ['nothing is stored: sign out', null, 'signed-out'],
    [
      'another tab stored a newer one meanwhile: adopt it',
      { token: OTHER_FRESH, refresh: 'r2' },
      'adopt',
    ],
    ['the stored session was signed out: sign out', { token: null, refresh: null }, 'signed-out'],
  ])('%s', (_label, stored, expected) => {
    expect(afterRefusal('r1', stored)).toBe(expected);
  });
});
