// @vitest-environment node
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { beforeEach, describe, expect, it, vi, type Mock } from 'vitest';

// The worker script runs here against small in-memory stand-ins for its browser globals.
const ORIGIN = 'http://127.0.0.1:9090';
const script = readFileSync(join(__dirname, '..', '..', 'public', 'sw.js'), 'utf8');

const keyOf = (input: Request | string): string =>
  new URL(typeof input === 'string' ? input : input.url, ORIGIN).toString();

class FakeCache {
  readonly entries = new Map<string, Response>();
  constructor(private readonly net: (input: Request | string) => Promise<Response>) {}
  async match(input: Request | string): Promise<Response | undefined> {
    return this.entries.get(keyOf(input))?.clone();
  }
  async put(input: Request | string, response: Response): Promise<void> {
    this.entries.set(keyOf(input), response);
  }
  async addAll(paths: string[]): Promise<void> {
    const answers = await Promise.all(paths.map((path) => this.net(path)));
    if (answers.some((answer) => !answer.ok)) throw new TypeError('addAll failed');
    answers.forEach((answer, i) => this.entries.set(keyOf(paths[i] as string), answer));
  }
}

interface Harness {
  caches: Map<string, FakeCache>;
  network: Mock<(input: Request | string) => Promise<Response>>;
  posted: unknown[];
  skipWaiting: ReturnType<typeof vi.fn>;
  dispatch: (
    type: string,
    fields?: object,
  ) => { response?: Promise<Response>; done: Promise<unknown> };
}

function loadWorker(): Harness {
  const handlers = new Map<string, (event: object) => void>();
  const network = vi.fn(async (_input: Request | string) => new Response('net', { status: 200 }));
  const stores = new Map<string, FakeCache>();
  const posted: unknown[] = [];
  const open = async (name: string): Promise<FakeCache> => {
    if (!stores.has(name)) stores.set(name, new FakeCache((input) => network(input)));
    return stores.get(name) as FakeCache;
  };
  const caches = {
    open,
    keys: async () => [...stores.keys()],
    delete: async (name: string) => stores.delete(name),
    match: async (input: Request | string) => {
      for (const store of stores.values()) {
        const hit = await store.match(input);
        if (hit) return hit;
      }
      return undefined;
    },
  };
  const skipWaiting = vi.fn(async () => undefined);
  const self = {
    location: { origin: ORIGIN },
    addEventListener: (type: string, handler: (event: object) => void) =>
      handlers.set(type, handler),
    skipWaiting,
    clients: {
      claim: vi.fn(async () => undefined),
      matchAll: async () => [{ postMessage: (message: unknown) => posted.push(message) }],
    },
  };
  new Function('self', 'caches', 'fetch', script)(self, caches, (input: Request | string) =>
    network(input),
  );
  const dispatch = (type: string, fields: object = {}) => {
    const waits: Promise<unknown>[] = [];
    const event: { response?: Promise<Response> } & Record<string, unknown> = {
      ...fields,
      waitUntil: (promise: Promise<unknown>) => waits.push(promise),
      respondWith: (promise: Promise<Response>) => {
        event.response = promise;
      },
    };
    handlers.get(type)?.(event);
    const done = (async () => {
      await event.response?.catch(() => undefined);
      // waitUntil may be called while the answer is being made.
      for (let i = 0; i < waits.length; i++) await waits[i];
    })();
    return { response: event.response, done };
  };
  return { caches: stores, network, posted, skipWaiting, dispatch };
}

function fetchEvent(path: string, init: { method?: string; navigate?: boolean } = {}): object {
  const request = new Request(new URL(path, ORIGIN), { method: init.method ?? 'GET' });
  Object.defineProperty(request, 'mode', { value: init.navigate ? 'navigate' : 'cors' });
  return { request };
}

let worker: Harness;
beforeEach(() => {
  worker = loadWorker();
});

async function bodyOf(response: Promise<Response> | undefined): Promise<string | null> {
  return response ? (await response).text() : null;
}

describe('offline worker', () => {
  it('precaches the shell files in order and activates at once', async () => {
    await worker.dispatch('install').done;
    expect(worker.network.mock.calls.map(([input]) => input)).toEqual([
      '/',
      '/manifest.json',
      '/favicon.svg',
      '/kestravane-logo.png',
      '/kestravane-logo-icon.png',
      '/icons/orvex-192.png',
      '/icons/orvex-512.png',
      '/icons/orvex-512-maskable.png',
      '/apple-touch-icon.png',
    ]);
    expect([...worker.caches.keys()]).toEqual(['orvex-v1-static']);
    expect(worker.skipWaiting).toHaveBeenCalled();
  });

  it('is not installed when one file of the list fails', async () => {
    worker.network.mockImplementation(
      async (input: Request | string) =>
        new Response('', { status: input === '/favicon.svg' ? 404 : 200 }),
    );
    await expect(worker.dispatch('install').done).rejects.toThrow();
    expect(worker.skipWaiting).not.toHaveBeenCalled();
  });

  it('on activation drops caches of other versions and tells the open windows', async () => {
    for (const name of ['orvex-v0-static', 'orvex-v1-static', 'orvex-v1-document', 'other'])
      worker.caches.set(name, new FakeCache(worker.network));
    await worker.dispatch('activate').done;
    expect([...worker.caches.keys()]).toEqual(['orvex-v1-static', 'orvex-v1-document']);
    expect(worker.posted).toEqual([{ type: 'sw-activated' }]);
  });

  it.each([
    ['a POST', fetchEvent('/assets/a.js', { method: 'POST' })],
    ['another origin', { request: new Request('https://cdn.example.com/x.js') }],
    ['an API read', fetchEvent('/api/orvex/agents')],
    ['an API page navigation', fetchEvent('/api/orvex/version', { navigate: true })],
  ])('leaves %s to the browser', (_label, event) => {
    expect(worker.dispatch('fetch', event).response).toBeUndefined();
  });

  it('serves pages from the network and keeps a copy, used when the network fails', async () => {
    worker.network.mockResolvedValueOnce(new Response('agents page', { status: 200 }));
    const online = worker.dispatch('fetch', fetchEvent('/agents', { navigate: true }));
    expect(await bodyOf(online.response)).toBe('agents page');
    await online.done;
    worker.network.mockRejectedValue(new TypeError('offline'));
    const offline = worker.dispatch('fetch', fetchEvent('/agents', { navigate: true }));
    expect(await bodyOf(offline.response)).toBe('agents page');
  });

  it('falls back to the cached "/" for a page never fetched', async () => {
    worker.network.mockResolvedValue(new Response('index', { status: 200 }));
    await worker.dispatch('install').done;
    worker.network.mockRejectedValue(new TypeError('offline'));
    const offline = worker.dispatch('fetch', fetchEvent('/topics', { navigate: true }));
    expect(await bodyOf(offline.response)).toBe('index');
  });

  it('does not let an error page replace the last good copy of a page', async () => {
    worker.network.mockResolvedValueOnce(new Response('good', { status: 200 }));
    await worker.dispatch('fetch', fetchEvent('/agents', { navigate: true })).done;
    worker.network.mockResolvedValueOnce(new Response('bad gateway', { status: 502 }));
    const failing = worker.dispatch('fetch', fetchEvent('/agents', { navigate: true }));
    expect(await bodyOf(failing.response)).toBe('bad gateway');
    await failing.done;
    worker.network.mockRejectedValue(new TypeError('offline'));
    const offline = worker.dispatch('fetch', fetchEvent('/agents', { navigate: true }));
    expect(await bodyOf(offline.response)).toBe('good');
  });

  it('answers static files from the cache while refreshing them; a 404 keeps the old copy', async () => {
    worker.network.mockResolvedValueOnce(new Response('v1', { status: 200 }));
    const first = worker.dispatch('fetch', fetchEvent('/assets/app.js'));
    expect(await bodyOf(first.response)).toBe('v1');
    await first.done;

    worker.network.mockResolvedValueOnce(new Response('v2', { status: 200 }));
    const second = worker.dispatch('fetch', fetchEvent('/assets/app.js'));
    expect(await bodyOf(second.response)).toBe('v1');
    await second.done;

    worker.network.mockResolvedValueOnce(new Response('missing', { status: 404 }));
    const third = worker.dispatch('fetch', fetchEvent('/assets/app.js'));
    expect(await bodyOf(third.response)).toBe('v2');
    await third.done;

    worker.network.mockRejectedValue(new TypeError('offline'));
    expect(await bodyOf(worker.dispatch('fetch', fetchEvent('/assets/app.js')).response)).toBe(
      'v2',
    );
  });
});
