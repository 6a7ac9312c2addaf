import { expect, registerAdmin, storeSession, test } from './fixtures';

test('the live channel opens the event stream, then settles on the socket', async ({
  page,
  orvex,
}) => {
  const lines: string[] = [];
  const sockets: string[] = [];
  page.on('console', (message) => lines.push(message.text()));
  page.on('websocket', (socket) => sockets.push(socket.url()));
  await storeSession(page, await registerAdmin(orvex));
  await page.goto(`${orvex.url}/`);
  await expect.poll(() => lines, { timeout: 5_000 }).toContain('[Orvex] Connected via SSE');
  // The socket goes to the page's own origin only, and after 5 s it replaces the stream.
  await expect
    .poll(() => lines, { timeout: 15_000 })
    .toContain('[Orvex] WS stable for 5000ms — tearing down SSE');
  expect(lines).not.toContain('[Orvex] WebSocket upgrade unavailable, staying on SSE');
  expect(sockets.length).toBeGreaterThan(0);
  for (const address of sockets) expect(new URL(address).host).toBe(new URL(orvex.url).host);
});
