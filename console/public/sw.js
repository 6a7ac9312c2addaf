// Offline worker: caches the console's static files and pages, never the API.
const VERSION = 'orvex-v1';
const STATIC_CACHE = `${VERSION}-static`;
const DOCUMENT_CACHE = `${VERSION}-document`;
const PRECACHE = [
  '/',
  '/manifest.json',
  '/favicon.svg',
  '/kestravane-logo.png',
  '/kestravane-logo-icon.png',
  '/icons/orvex-192.png',
  '/icons/orvex-512.png',
  '/icons/orvex-512-maskable.png',
  '/apple-touch-icon.png',
];

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(STATIC_CACHE)
      .then((cache) => cache.addAll(PRECACHE))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      const names = await caches.keys();
      await Promise.all(
        names.filter((name) => !name.startsWith(VERSION)).map((name) => caches.delete(name)),
      );
      await self.clients.claim();
      const windows = await self.clients.matchAll({ type: 'window' });
      for (const client of windows) client.postMessage({ type: 'sw-activated' });
    })(),
  );
});

// An error page never replaces the last good copy of a page.
async function networkFirst(event) {
  const { request } = event;
  const cache = await caches.open(DOCUMENT_CACHE);
  try {
    const response = await fetch(request);
    if (response.ok) event.waitUntil(cache.put(request, response.clone()));
    return response;
  } catch (error) {
    const cached = (await cache.match(request)) ?? (await caches.match('/'));
    if (cached) return cached;
    throw error;
  }
}

async function staleWhileRevalidate(event) {
  const { request } = event;
  const cache = await caches.open(STATIC_CACHE);
  const cached = await cache.match(request);
  const network = fetch(request)
    .then(async (response) => {
      if (response.status === 200) await cache.put(request, response.clone());
      return response;
    })
    .catch(() => cached);
  // Keep the worker alive until the refreshed copy is stored.
  event.waitUntil(network);
  return cached ?? network;
}

self.addEventListener('fetch', (event) => {
  const { request } = event;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  if (url.pathname.startsWith('/api/')) return;
  if (request.mode === 'navigate') {
    event.respondWith(networkFirst(event));
    return;
  }
  event.respondWith(staleWhileRevalidate(event));
});
