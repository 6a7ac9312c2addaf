import { http, HttpResponse, delay } from 'msw';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { pageNavigation } from '../pageNavigation';
import { server } from '../../testing/server';
import { inOneHour, signIn } from '../../testing/session';
import { useAuthStore } from '../session/authStore';
import { apiDelete, apiFetch, apiGet, apiPost } from './client';
import { ApiError, isFeatureUnavailable, RateLimitError } from './errors';
import { getToken } from '../session/storedSession';

let navigations: string[];

beforeEach(() => {
  navigations = [];
  vi.spyOn(pageNavigation, 'load').mockImplementation((url) => void navigations.push(url));
});

afterEach(() => {
  vi.useRealTimers();
});

function countRefreshes(answer: () => Response): { count: number } {
  const counter = { count: 0 };
  server.use(
    http.post('*/api/auth/refresh', () => {
      counter.count += 1;
      return answer();
    }),
  );
  return counter;
}

describe('renewal on 401', () => {
  it('refreshes once and retries with the new bearer token', async () => {
    const oldToken = inOneHour('old');
    const newToken = inOneHour('new');
    signIn(oldToken);
    const seen: string[] = [];
    server.use(
      http.get('*/api/orvex/agents', ({ request }) => {
        const auth = request.headers.get('Authorization') ?? '';
        seen.push(auth);
        return auth === `Bearer ${newToken}`
          ? HttpResponse.json([{ id: 'a1' }])
          : new HttpResponse(null, { status: 401 });
      }),
    );
    const refreshes = countRefreshes(() => HttpResponse.json({ accessToken: newToken }));
    await expect(apiGet('/orvex/agents')).resolves.toEqual([{ id: 'a1' }]);
    expect(seen).toEqual([`Bearer ${oldToken}`, `Bearer ${newToken}`]);
    expect(refreshes.count).toBe(1);
    expect(getToken()).toBe(newToken);
    expect(navigations).toEqual([]);
  });

  it.each([
    ['renewed before this tab could', 200],
    ['renewed while the refresh token this tab held was refused', 401],
  ])('uses the session another tab %s, and stays signed in', async (_label, refreshStatus) => {
    const theirs = inOneHour('theirs');
    signIn(inOneHour('mine'), undefined, 'refresh-1');
    const otherTabRenews = (): void =>
      window.localStorage.setItem(
        'orvex-auth',
        JSON.stringify({ state: { token: theirs, refresh: 'refresh-2', user: null }, version: 0 }),
      );
    server.use(
      http.get('*/api/orvex/agents', ({ request }) => {
        if (request.headers.get('Authorization') === `Bearer ${theirs}`)
          return HttpResponse.json([{ id: 'a1' }]);
        if (refreshStatus === 200) otherTabRenews();
        return new HttpResponse(null, { status: 401 });
      }),
    );
    const refreshes = countRefreshes(() => {
      otherTabRenews();
      return HttpResponse.json({ error: 'used' }, { status: refreshStatus });
    });
    await expect(apiGet('/orvex/agents')).resolves.toEqual([{ id: 'a1' }]);
    expect(refreshes.count).toBe(refreshStatus === 200 ? 0 : 1);
    expect(navigations).toEqual([]);
    expect(getToken()).toBe(theirs);
  });

  it('shares one refresh among concurrent requests', async () => {
    const newToken = inOneHour('new');
    signIn(inOneHour('old'));
    server.use(
      http.get('*/api/orvex/:what', ({ request }) =>
        request.headers.get('Authorization') === `Bearer ${newToken}`
          ? HttpResponse.json({ ok: true })
          : new HttpResponse(null, { status: 401 }),
      ),
    );
    const refreshes = countRefreshes(() => HttpResponse.json({ accessToken: newToken }));
    await Promise.all([apiGet('/orvex/a'), apiGet('/orvex/b'), apiGet('/orvex/c')]);
    expect(refreshes.count).toBe(1);
  });

  it.each([
    [
      'the refresh gives back the same token',
      (token: string) => HttpResponse.json({ accessToken: token }),
    ],
    ['the refresh is refused', () => HttpResponse.json({ error: 'expired' }, { status: 401 })],
    [
      'the refresh fails on the server',
      () => HttpResponse.json({ error: 'boom' }, { status: 500 }),
    ],
  ])('signs out by force when %s', async (_case, answer) => {
    const token = inOneHour('old');
    signIn(token);
    server.use(http.get('*/api/orvex/agents', () => new HttpResponse(null, { status: 401 })));
    countRefreshes(() => answer(token));
    const failure = apiGet('/orvex/agents');
    await expect(failure).rejects.toThrow('Unauthorized');
    await expect(failure).rejects.toMatchObject({ status: 401 });
    expect(window.localStorage.getItem('orvex-auth')).toBeNull();
    expect(navigations).toEqual(['/login']);
  });

  it('signs out when the retried request meets 401 again', async () => {
    signIn(inOneHour('old'));
    server.use(http.get('*/api/orvex/agents', () => new HttpResponse(null, { status: 401 })));
    countRefreshes(() => HttpResponse.json({ accessToken: inOneHour('new') }));
    await expect(apiGet('/orvex/agents')).rejects.toThrow('Unauthorized');
    expect(navigations).toEqual(['/login']);
  });

  it.each(['/auth/login', '/auth/register', '/auth/refresh', '/auth/2fa/validate'])(
    'a 401 from %s fails with Unauthorized and never signs out',
    async (path) => {
      signIn(inOneHour('old'));
      server.use(http.post(`*/api${path}`, () => new HttpResponse(null, { status: 401 })));
      const refreshes = countRefreshes(() => new HttpResponse(null, { status: 401 }));
      await expect(apiPost(path, { username: 'u' })).rejects.toThrow('Unauthorized');
      expect(refreshes.count).toBe(path === '/auth/refresh' ? 1 : 0);
      expect(navigations).toEqual([]);
      expect(window.localStorage.getItem('orvex-auth')).not.toBeNull();
    },
  );

  it('does not refresh when no token was sent, but still signs out', async () => {
    server.use(http.get('*/api/orvex/agents', () => new HttpResponse(null, { status: 401 })));
    const refreshes = countRefreshes(() => HttpResponse.json({}));
    await expect(apiGet('/orvex/agents')).rejects.toThrow('Unauthorized');
    expect(refreshes.count).toBe(0);
    expect(navigations).toEqual(['/login']);
  });

  it('does not reload the sign-in page when already on it', async () => {
    window.history.pushState({}, '', '/login');
    server.use(http.get('*/api/orvex/agents', () => new HttpResponse(null, { status: 401 })));
    await expect(apiGet('/orvex/agents')).rejects.toThrow('Unauthorized');
    expect(navigations).toEqual([]);
    window.history.pushState({}, '', '/');
  });
});

interface RateCase {
  name: string;
  headers: Record<string, string>;
  body: Record<string, unknown> | string | null;
  retry: number;
  message: string;
  limit?: number;
  remaining?: number;
}

describe('rate limiting', () => {
  it.each<RateCase>([
    {
      name: 'Retry-After 0 and no body',
      headers: { 'Retry-After': '0' },
      body: null,
      retry: 1,
      message: 'Rate limit exceeded',
    },
    {
      name: 'header wins over body',
      headers: { 'Retry-After': '30' },
      body: { error: 'Slow down', retryAfterSeconds: 5, limit: 10, remaining: 0 },
      retry: 30,
      message: 'Slow down',
      limit: 10,
      remaining: 0,
    },
    {
      name: 'body seconds without header',
      headers: {},
      body: { retryAfterSeconds: 7, error: '' },
      retry: 7,
      message: 'Rate limit exceeded',
    },
    {
      name: 'body below one second',
      headers: {},
      body: { retryAfterSeconds: 0 },
      retry: 1,
      message: 'Rate limit exceeded',
    },
    {
      name: 'non-numeric header and a body that is not JSON',
      headers: { 'Retry-After': 'soon' },
      body: 'nope',
      retry: 1,
      message: 'Rate limit exceeded',
    },
  ])('$name', async ({ headers, body, retry, message, limit, remaining }) => {
    server.use(
      http.get('*/api/orvex/agents', () =>
        typeof body === 'string' || body === null
          ? new HttpResponse(body, { status: 429, headers })
          : HttpResponse.json(body, { status: 429, headers }),
      ),
    );
    const error = await apiGet('/orvex/agents').catch((caught: unknown) => caught);
    expect(error).toBeInstanceOf(RateLimitError);
    expect(error).toMatchObject({ retryAfterSeconds: retry, message, limit, remaining });
  });
});

describe('error messages', () => {
  it.each([
    {
      status: 500,
      body: JSON.stringify({ errorMessage: 'disk full', error: 'ignored' }),
      message: 'HTTP 500: disk full',
    },
    {
      status: 400,
      body: JSON.stringify({ error: 'name is required' }),
      message: 'HTTP 400: name is required',
    },
    {
      status: 409,
      body: JSON.stringify({ errorMessage: '', error: 'already exists' }),
      message: 'HTTP 409: already exists',
    },
    { status: 404, body: '', message: 'HTTP 404' },
    { status: 502, body: 'gateway down', message: 'gateway down' },
    { status: 503, body: JSON.stringify({ other: 1 }), message: '{"other":1}' },
  ])('$status $body → $message', async ({ status, body, message }) => {
    server.use(http.delete('*/api/orvex/agents/a1', () => new HttpResponse(body, { status })));
    const error = await apiDelete('/orvex/agents/a1').catch((caught: unknown) => caught);
    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ message, status, body });
    expect(isFeatureUnavailable(error)).toBe(status === 503);
  });
});

describe('requests and answers', () => {
  it('sends the JSON content type and the bearer token on every request, and no body when none is given', async () => {
    const token = inOneHour();
    signIn(token);
    let seen: { type: string | null; auth: string | null; body: string } | null = null;
    server.use(
      http.post('*/api/orvex/topics/t1', async ({ request }) => {
        seen = {
          type: request.headers.get('Content-Type'),
          auth: request.headers.get('Authorization'),
          body: await request.text(),
        };
        return HttpResponse.json({});
      }),
    );
    await apiPost('/orvex/topics/t1');
    expect(seen).toEqual({ type: 'application/json', auth: `Bearer ${token}`, body: '' });
  });

  it('reads the token from storage on every call, as another tab would leave it', async () => {
    signIn(inOneHour('mine'));
    const other = inOneHour('other-tab');
    window.localStorage.setItem(
      'orvex-auth',
      JSON.stringify({ state: { token: other }, version: 0 }),
    );
    let auth: string | null = null;
    server.use(
      http.get('*/api/orvex/stats', ({ request }) => {
        auth = request.headers.get('Authorization');
        return HttpResponse.json({});
      }),
    );
    await apiGet('/orvex/stats');
    expect(auth).toBe(`Bearer ${other}`);
  });

  it('gives no value for 204 and the parsed body otherwise', async () => {
    server.use(
      http.delete('*/api/orvex/agents/a1', () => new HttpResponse(null, { status: 204 })),
      http.get('*/api/orvex/agents', () => HttpResponse.json({ agents: [1, 2] })),
    );
    await expect(apiDelete('/orvex/agents/a1')).resolves.toBeUndefined();
    await expect(apiGet('/orvex/agents')).resolves.toEqual({ agents: [1, 2] });
  });

  it('times out after 15 s with status 0', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    server.use(
      http.get('*/api/orvex/version', async () => {
        await delay('infinite');
        return HttpResponse.json({});
      }),
    );
    const pending = apiGet('/orvex/version').catch((caught: unknown) => caught);
    await vi.advanceTimersByTimeAsync(15000);
    const error = await pending;
    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({
      status: 0,
      body: '',
      message: 'Request timed out after 15s — backend not responding',
    });
  });

  it("ends with the caller's abort, which is no time-out", async () => {
    server.use(
      http.get('*/api/orvex/version', async () => {
        await delay('infinite');
        return HttpResponse.json({});
      }),
    );
    const controller = new AbortController();
    const pending = apiFetch('/orvex/version', { signal: controller.signal });
    controller.abort();
    await expect(pending).rejects.not.toBeInstanceOf(ApiError);
  });

  it('keeps the 15 s limit when the caller brings a signal too', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    server.use(
      http.get('*/api/orvex/version', async () => {
        await delay('infinite');
        return HttpResponse.json({});
      }),
    );
    const controller = new AbortController();
    const pending = apiGet('/orvex/version', controller.signal).catch((caught: unknown) => caught);
    await vi.advanceTimersByTimeAsync(15000);
    await expect(pending).resolves.toMatchObject({ status: 0 });
  });

  it.each([
    {
      name: 'text answer',
      options: { responseType: 'text' as const },
      answer: () => new HttpResponse('name: a\n'),
      expected: 'name: a\n',
    },
    {
      name: 'raw text body keeps its own type',
      options: {
        method: 'POST',
        body: 'name: a',
        headers: { 'Content-Type': 'application/x-yaml' },
      },
      answer: async ({ request }: { request: Request }) =>
        HttpResponse.json({
          type: request.headers.get('Content-Type'),
          body: await request.text(),
        }),
      expected: { type: 'application/x-yaml', body: 'name: a' },
    },
    {
      name: 'JSON value body',
      options: { method: 'POST', json: { a: 1 } },
      answer: async ({ request }: { request: Request }) =>
        HttpResponse.json({
          type: request.headers.get('Content-Type'),
          body: await request.text(),
        }),
      expected: { type: 'application/json', body: '{"a":1}' },
    },
  ])('$name', async ({ options, answer, expected }) => {
    server.use(http.all('*/api/orvex/pipelines/p1/export', answer));
    await expect(apiFetch('/orvex/pipelines/p1/export', options)).resolves.toEqual(expected);
  });

  it('hands back the response itself for a caller that reads it', async () => {
    server.use(http.get('*/api/orvex/stream', () => new HttpResponse('abc')));
    const response = await apiFetch<Response>('/orvex/stream', { responseType: 'response' });
    expect(await response.text()).toBe('abc');
  });

  it('lets a network failure through unchanged', async () => {
    server.use(http.get('*/api/orvex/version', () => HttpResponse.error()));
    await expect(apiGet('/orvex/version')).rejects.toBeInstanceOf(TypeError);
  });
});

describe('session operations', () => {
  it('signs in, keeps only token, refresh and user in storage', async () => {
    const token = inOneHour();
    server.use(
      http.post('*/api/auth/login', () =>
        HttpResponse.json({
          accessToken: token,
          refreshToken: 'r1',
          userId: 7,
          username: 'ada',
          activeOrg: { id: 'o1', name: 'Org' },
        }),
      ),
    );
    await expect(useAuthStore.getState().login('ada', 'pw')).resolves.toBe(true);
    const stored = JSON.parse(window.localStorage.getItem('orvex-auth') ?? '{}') as {
      state: Record<string, unknown>;
    };
    expect(Object.keys(stored.state).sort()).toEqual(['refresh', 'token', 'user']);
    expect(stored.state.user).toEqual({
      id: '7',
      username: 'ada',
      roles: ['MEMBER'],
      activeOrg: { id: 'o1', name: 'Org' },
      organizations: [],
    });
  });

  it('holds the second-factor state when the server asks for it', async () => {
    server.use(
      http.post('*/api/auth/login', () =>
        HttpResponse.json({ requires2FA: true, partialToken: 'p', userId: 3 }),
      ),
    );
    await expect(useAuthStore.getState().login('ada', 'pw')).resolves.toBe(true);
    expect(useAuthStore.getState()).toMatchObject({
      requires2FA: true,
      partialToken: 'p',
      pendingUserId: '3',
      token: null,
    });
  });

  it('refuses a sign-in answer without a token', async () => {
    server.use(http.post('*/api/auth/login', () => HttpResponse.json({ username: 'ada' })));
    await expect(useAuthStore.getState().login('ada', 'pw')).resolves.toBe(false);
  });

  it('registers with the administrator role by default and the active organisation as the only one', async () => {
    let body: unknown = null;
    server.use(
      http.post('*/api/auth/register', async ({ request }) => {
        body = await request.json();
        return HttpResponse.json({
          accessToken: inOneHour(),
          userId: 1,
          username: 'root',
          activeOrg: { id: 'o', name: 'Main' },
        });
      }),
    );
    await useAuthStore.getState().register('root', 'password1', '');
    expect(body).toEqual({ username: 'root', password: 'password1' });
    expect(useAuthStore.getState().user).toMatchObject({
      roles: ['ADMIN'],
      organizations: [{ id: 'o', name: 'Main' }],
    });
  });

  it('switches organisation and replaces the token', async () => {
    signIn(inOneHour('old'));
    const next = inOneHour('next');
    server.use(
      http.post('*/api/auth/switch-org', () =>
        HttpResponse.json({ accessToken: next, activeOrg: { id: 'o2', name: 'Two' } }),
      ),
    );
    await expect(useAuthStore.getState().switchOrg('o2')).resolves.toBe(true);
    expect(useAuthStore.getState().token).toBe(next);
    expect(useAuthStore.getState().user?.activeOrg).toEqual({ id: 'o2', name: 'Two' });
  });
});
