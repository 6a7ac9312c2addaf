import { delay, http, HttpResponse } from 'msw';
import { afterEach, describe, expect, it } from 'vitest';
import { server } from '../../testing/server';
import { inOneHour, signIn } from '../../testing/session';
import { useAuthStore } from './authStore';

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
