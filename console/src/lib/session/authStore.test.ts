import { delay, http, HttpResponse } from 'msw';
import { afterEach, describe, expect, it } from 'vitest';
import { server } from '../../testing/server';
import { inOneHour, makeJwt, signIn, userWithRoles } from '../../testing/session';
import { triggerRefresh } from '../http/tokenRefresh';
import { useAuthStore } from './authStore';
import { AUTH_STORAGE_KEY, readStoredSession } from './storedSession';

describe('logout', () => {
  let refreshes = 0;
  afterEach(() => {
    refreshes = 0;
  });

  /** Answers logout with `status` (after `wait` ms) and records what reached the server. */
  function serverLogout(status: number, wait = 0) {
    const seen: { body: unknown; authorization: string | null }[] = [];
    server.use(
      http.post('*/api/auth/logout', async ({ request }) => {
        seen.push({
          body: await request.json(),
          authorization: request.headers.get('Authorization'),
        });
        if (wait > 0) await delay(wait);
        return status === 204
          ? new HttpResponse(null, { status })
          : HttpResponse.json({ error: 'x' }, { status });
      }),
      http.post('*/api/auth/refresh', () => {
        refreshes += 1;
        return HttpResponse.json({ accessToken: inOneHour('renewed'), refreshToken: 'refresh-2' });
      }),
    );
    return seen;
  }

  it.each([
    ['the server ends the sign-in', 204],
    ['the server refuses', 401],
    ['the server fails', 500],
  ])('sends the refresh token and signs out at once when %s', async (_, status) => {
    const seen = serverLogout(status);
    signIn(inOneHour(), undefined, 'refresh-1');
    useAuthStore.getState().logout();
    expect(useAuthStore.getState()).toMatchObject({ token: null, refresh: null, user: null });
    await expect.poll(() => seen.length).toBe(1);
    expect(seen[0]).toEqual({ body: { refreshToken: 'refresh-1' }, authorization: null });
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(refreshes).toBe(0);
    expect(useAuthStore.getState().token).toBeNull();
  });

  it('does not wait for a server that does not answer', () => {
    serverLogout(204, 60_000);
    signIn(inOneHour(), undefined, 'refresh-1');
    useAuthStore.getState().logout();
    expect(useAuthStore.getState().token).toBeNull();
  });

  it('tells the server nothing when there is no refresh token', async () => {
    const seen = serverLogout(204);
    useAuthStore.setState({ token: inOneHour(), refresh: null, user: null });
    useAuthStore.getState().logout();
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(seen).toHaveLength(0);
  });
});

describe('renewal shared by tabs', () => {
  const user = userWithRoles(['MEMBER']);

  /** What another tab leaves in local storage when it renews or signs in. */
  function storeAsOtherTab(token: string | null, refresh: string | null): void {
    window.localStorage.setItem(
      AUTH_STORAGE_KEY,
      JSON.stringify({ state: { token, refresh, user }, version: 0 }),
    );
  }

  function refreshEndpoint(answer: (body: { refreshToken?: string }) => Response) {
    const used: (string | undefined)[] = [];
    server.use(
      http.post('*/api/auth/refresh', async ({ request }) => {
        const body = (await request.json()) as { refreshToken?: string };
        used.push(body.refreshToken);
        return answer(body);
      }),
    );
    return used;
  }

  const expired = (marker: string): string => makeJwt(Math.floor(Date.now() / 1000) - 5, marker);

  it('adopts what another tab stored instead of renewing with a spent token', async () => {
    const used = refreshEndpoint(() => HttpResponse.json({ error: 'reused' }, { status: 401 }));
    signIn(expired('mine'), user, 'refresh-1');
    const theirs = inOneHour('theirs');
    storeAsOtherTab(theirs, 'refresh-2');
    await triggerRefresh();
    expect(used).toEqual([]);
    expect(useAuthStore.getState()).toMatchObject({ token: theirs, refresh: 'refresh-2' });
  });

  it('renews once with the held token when nothing changed, and stores the result', async () => {
    const renewed = inOneHour('renewed');
    const used = refreshEndpoint(() =>
      HttpResponse.json({ accessToken: renewed, refreshToken: 'refresh-2' }),
    );
    signIn(expired('mine'), user, 'refresh-1');
    await Promise.all([triggerRefresh(), triggerRefresh()]);
    expect(used).toEqual(['refresh-1']);
    expect(readStoredSession()).toMatchObject({ token: renewed, refresh: 'refresh-2' });
  });

  it.each([
    ['the stored session still holds the refused token: signed out', null, null],
    ['another tab stored a newer one meanwhile: adopted', 'theirs', 'refresh-2'],
  ])('after a refusal, %s', async (_label, storedMarker, storedRefresh) => {
    const theirs = storedMarker === null ? null : inOneHour(storedMarker);
    refreshEndpoint(() => {
      if (theirs !== null) storeAsOtherTab(theirs, storedRefresh);
      return HttpResponse.json({ error: 'used' }, { status: 401 });
    });
    signIn(expired('mine'), user, 'refresh-1');
    await triggerRefresh();
    expect(useAuthStore.getState()).toMatchObject({ token: theirs, refresh: storedRefresh });
    expect(readStoredSession()?.token ?? null).toBe(theirs);
  });

  it('keeps the session when the server cannot be reached', async () => {
    refreshEndpoint(() => HttpResponse.error());
    const mine = expired('mine');
    signIn(mine, user, 'refresh-1');
    await expect(triggerRefresh()).rejects.toThrow();
    expect(useAuthStore.getState()).toMatchObject({ token: mine, refresh: 'refresh-1' });
    expect(readStoredSession()?.refresh).toBe('refresh-1');
  });

  it.each<[string, () => void, string | null, string | null]>([
    [
      'renewed',
      () => storeAsOtherTab(inOneHour('theirs'), 'refresh-2'),
      AUTH_STORAGE_KEY,
      'refresh-2',
    ],
    ['signed out', () => window.localStorage.removeItem(AUTH_STORAGE_KEY), AUTH_STORAGE_KEY, null],
    ['cleared', () => window.localStorage.clear(), null, null],
  ])('takes over the session another tab %s', (_label, change, key, refresh) => {
    signIn(inOneHour('mine'), user, 'refresh-1');
    change();
    window.dispatchEvent(new StorageEvent('storage', { key }));
    expect(useAuthStore.getState().refresh).toBe(refresh);
    expect(useAuthStore.getState().token === null).toBe(refresh === null);
  });

  it('ignores other keys', () => {
    signIn(inOneHour('mine'), user, 'refresh-1');
    window.localStorage.removeItem(AUTH_STORAGE_KEY);
    window.dispatchEvent(new StorageEvent('storage', { key: 'orvex.something-else' }));
    expect(useAuthStore.getState().refresh).toBe('refresh-1');
  });
});
