import { http, HttpResponse } from 'msw';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { pageNavigation } from '../pageNavigation';
import { server } from '../../testing/server';
import { inOneHour, signIn } from '../../testing/session';
import { apiPostStream } from './stream';

function chunked(chunks: string[]): ReadableStream<Uint8Array> {
  const encoder = new TextEncoder();
  return new ReadableStream({
    start(controller) {
      for (const chunk of chunks) controller.enqueue(encoder.encode(chunk));
      controller.close();
    },
  });
}

beforeEach(() => {
  vi.spyOn(pageNavigation, 'load').mockImplementation(() => undefined);
});

describe('apiPostStream', () => {
  it('hands over one object per line, across chunk borders, skipping blank and broken lines', async () => {
    server.use(
      http.post(
        '*/api/orvex/assist',
        () =>
          new HttpResponse(
            chunked(['{"a":1}\n{"b"', ':2}\nnot json\n\n', '  {"c":"\u00e9', '"}  ']),
            {
              headers: { 'Content-Type': 'application/x-ndjson' },
            },
          ),
      ),
    );
    const seen: unknown[] = [];
    await apiPostStream('/orvex/assist', { q: 1 }, (value) => seen.push(value));
    expect(seen).toEqual([{ a: 1 }, { b: 2 }, { c: 'é' }]);
  });

  it('decodes a character split between two chunks', async () => {
    const bytes = new TextEncoder().encode('{"w":"日本"}\n');
    server.use(
      http.post(
        '*/api/orvex/assist',
        () =>
          new HttpResponse(
            new ReadableStream({
              start(controller) {
                controller.enqueue(bytes.slice(0, 8));
                controller.enqueue(bytes.slice(8));
                controller.close();
              },
            }),
          ),
      ),
    );
    const seen: unknown[] = [];
    await apiPostStream('/orvex/assist', undefined, (value) => seen.push(value));
    expect(seen).toEqual([{ w: '日本' }]);
  });

  it('posts an empty object when no body is given, with the bearer token', async () => {
    const token = inOneHour();
    signIn(token);
    let sent: { body: string; auth: string | null } | null = null;
    server.use(
      http.post('*/api/orvex/assist', async ({ request }) => {
        sent = { body: await request.text(), auth: request.headers.get('Authorization') };
        return new HttpResponse('');
      }),
    );
    await apiPostStream('/orvex/assist', undefined, () => undefined);
    expect(sent).toEqual({ body: '{}', auth: `Bearer ${token}` });
  });

  it.each([
    { status: 401, body: '', message: 'Unauthorized', signsOut: true },
    { status: 500, body: 'model crashed', message: 'model crashed', signsOut: false },
    { status: 404, body: '', message: 'HTTP 404', signsOut: false },
  ])('fails on $status with "$message"', async ({ status, body, message, signsOut }) => {
    signIn(inOneHour());
    server.use(
      http.post('*/api/orvex/assist', () => new HttpResponse(body, { status })),
      http.post('*/api/auth/refresh', () => new HttpResponse(null, { status: 401 })),
    );
    await expect(apiPostStream('/orvex/assist', {}, () => undefined)).rejects.toMatchObject({
      message,
      status,
    });
    expect(vi.mocked(pageNavigation.load).mock.calls.length).toBe(signsOut ? 1 : 0);
  });

  it('renews the session on 401 and streams the answer of the second try', async () => {
    const fresh = inOneHour('new');
    signIn(inOneHour('old'));
    server.use(
      http.post('*/api/orvex/assist', ({ request }) =>
        request.headers.get('Authorization') === `Bearer ${fresh}`
          ? new HttpResponse('{"ok":true}\n')
          : new HttpResponse(null, { status: 401 }),
      ),
      http.post('*/api/auth/refresh', () => HttpResponse.json({ accessToken: fresh })),
    );
    const seen: unknown[] = [];
    await apiPostStream('/orvex/assist', {}, (value) => seen.push(value));
    expect(seen).toEqual([{ ok: true }]);
  });
});
