import { http, HttpResponse } from 'msw';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { server } from '../../testing/server';
import { makeJwt, signIn } from '../../testing/session';
import { useAuthStore } from '../session/authStore';
import { cancelScheduledRefresh, decodeJwtExpiry, scheduleTokenRefresh } from './tokenRefresh';

describe('decodeJwtExpiry', () => {
  it.each([
    [makeJwt(1700000000), 1700000000000],
    ['a.b', null],
    ['a.b.c.d', null],
    ['x.%%%.y', null],
    [`x.${btoa('{"sub":1}')}.y`, null],
    [`x.${btoa('{"exp":"soon"}')}.y`, null],
  ])('%s → %s', (token, expected) => {
    expect(decodeJwtExpiry(token)).toBe(expected);
  });
});

describe('scheduled refresh', () => {
  let refreshes = 0;
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] });
    refreshes = 0;
    server.use(
      http.post('*/api/auth/refresh', () => {
        refreshes += 1;
        return HttpResponse.json({
          accessToken: makeJwt(Math.floor(Date.now() / 1000) + 3600, `r${refreshes}`),
        });
      }),
    );
  });
  afterEach(() => {
    cancelScheduledRefresh();
    vi.useRealTimers();
  });

  it('renews a minute before expiry', async () => {
    const token = makeJwt(Math.floor(Date.now() / 1000) + 600);
    signIn(token);
    scheduleTokenRefresh(token);
    await vi.advanceTimersByTimeAsync(539_000);
    expect(refreshes).toBe(0);
    await vi.advanceTimersByTimeAsync(2_000);
    expect(refreshes).toBe(1);
    expect(useAuthStore.getState().token).not.toBe(token);
  });

  it('waits at least one second for a token that is about to expire', async () => {
    const token = makeJwt(Math.floor(Date.now() / 1000) + 5);
    signIn(token);
    scheduleTokenRefresh(token);
    await vi.advanceTimersByTimeAsync(999);
    expect(refreshes).toBe(0);
    await vi.advanceTimersByTimeAsync(100);
    expect(refreshes).toBe(1);
  });

  it('a new schedule replaces the old one, and cancel stops it', async () => {
    const token = makeJwt(Math.floor(Date.now() / 1000) + 5);
    signIn(token);
    scheduleTokenRefresh(token);
    scheduleTokenRefresh(makeJwt(Math.floor(Date.now() / 1000) + 7200));
    cancelScheduledRefresh();
    await vi.advanceTimersByTimeAsync(10_000_000);
    expect(refreshes).toBe(0);
  });
});
