import { http, HttpResponse } from 'msw';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { pageNavigation } from '../pageNavigation';
import { server } from '../../testing/server';
import { inOneHour, signIn } from '../../testing/session';
import { apiUploadFile, apiUploadMultipart } from './upload';

beforeEach(() => {
  vi.spyOn(pageNavigation, 'load').mockImplementation(() => undefined);
});

const file = new File(['hello'], 'notes.txt', { type: 'text/plain' });

describe('apiUploadFile', () => {
  it('sends the file under "file" with the bearer token', async () => {
    const token = inOneHour();
    signIn(token);
    let seen: { content: string | undefined; auth: string | null } | null = null;
    server.use(
      http.post('*/api/orvex/chat/upload', async ({ request }) => {
        // jsdom's form data reaches the fake server without the file name, so only the part and
        // its content are checked here.
        const part = (await request.formData()).get('file') as Blob | null;
        seen = { content: await part?.text(), auth: request.headers.get('Authorization') };
        return HttpResponse.json({ fileId: 'f1' });
      }),
    );
    await expect(apiUploadFile('/orvex/chat/upload', file)).resolves.toEqual({ fileId: 'f1' });
    expect(seen).toEqual({ content: 'hello', auth: `Bearer ${token}` });
  });

  it.each([
    { status: 413, body: 'too big', message: 'File exceeds the 50 MB upload limit' },
    { status: 500, body: 'disk full', message: 'disk full' },
    { status: 500, body: '', message: 'HTTP 500' },
    { status: 200, body: 'not json', message: 'Invalid response body' },
    { status: 401, body: '', message: 'Unauthorized' },
  ])('$status "$body" → $message', async ({ status, body, message }) => {
    server.use(http.post('*/api/orvex/chat/upload', () => new HttpResponse(body, { status })));
    await expect(apiUploadFile('/orvex/chat/upload', file)).rejects.toThrow(message);
  });

  it('renews the session on 401 and sends the file again with the new token', async () => {
    const fresh = inOneHour('new');
    signIn(inOneHour('old'));
    const seen: (string | null)[] = [];
    server.use(
      http.post('*/api/orvex/chat/upload', ({ request }) => {
        seen.push(request.headers.get('Authorization'));
        return request.headers.get('Authorization') === `Bearer ${fresh}`
          ? HttpResponse.json({ fileId: 'f2' })
          : new HttpResponse(null, { status: 401 });
      }),
      http.post('*/api/auth/refresh', () => HttpResponse.json({ accessToken: fresh })),
    );
    await expect(apiUploadFile('/orvex/chat/upload', file)).resolves.toEqual({ fileId: 'f2' });
    expect(seen.at(-1)).toBe(`Bearer ${fresh}`);
  });

  it('reports a network failure as such', async () => {
    server.use(http.post('*/api/orvex/chat/upload', () => HttpResponse.error()));
    await expect(apiUploadFile('/orvex/chat/upload', file)).rejects.toThrow(
      'Network error during upload',
    );
  });
});

describe('apiUploadMultipart', () => {
  it.each([
    { status: 413, body: JSON.stringify({ error: 'too large' }), message: 'HTTP 413: too large' },
    { status: 400, body: 'plain', message: 'plain' },
    { status: 400, body: '', message: 'HTTP 400' },
  ])('$status → $message', async ({ status, body, message }) => {
    server.use(http.post('*/api/orvex/agents/import', () => new HttpResponse(body, { status })));
    const error = await apiUploadMultipart('/orvex/agents/import', new FormData()).catch(
      (caught: unknown) => caught,
    );
    expect(error).toMatchObject({ message, status });
  });

  it('lets the browser set the multipart type and sends the bearer token', async () => {
    const token = inOneHour();
    signIn(token);
    let seen: { type: string | null; auth: string | null } | null = null;
    server.use(
      http.post('*/api/orvex/agents/import', ({ request }) => {
        seen = {
          type: request.headers.get('Content-Type'),
          auth: request.headers.get('Authorization'),
        };
        return HttpResponse.json({});
      }),
    );
    const form = new FormData();
    form.append('name', 'x');
    await apiUploadMultipart('/orvex/agents/import', form);
    expect(seen).toMatchObject({ auth: `Bearer ${token}` });
    expect(seen!.type).toMatch(/^multipart\/form-data; boundary=/);
  });

  it('gives the parsed answer', async () => {
    server.use(http.post('*/api/orvex/agents/import', () => HttpResponse.json({ id: 'a' })));
    await expect(apiUploadMultipart('/orvex/agents/import', new FormData())).resolves.toEqual({
      id: 'a',
    });
  });
});
