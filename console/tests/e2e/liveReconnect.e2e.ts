import { expect, registerAdmin, storeSession, test } from './fixtures';

// Tokens live 20 s: long enough for the socket to settle, short enough that a server away for
// 25 s outlives every token the channel held.
test.use({ serverArgs: ['--access-token-seconds', '20'] });

test('after a server restart past its token life, the live channel comes back', async ({
  page,
  orvex,
}) => {
  test.setTimeout(120_000);
  const lines: string[] = [];
  const sockets: string[] = [];
  page.on('console', (message) => lines.push(message.text()));
  page.on('websocket', (socket) => sockets.push(socket.url()));
  await storeSession(page, await registerAdmin(orvex));
  await page.goto(`${orvex.url}/`);
  const settled = '[Orvex] WS stable for 5000ms — tearing down SSE';
  await expect.poll(() => lines, { timeout: 15_000 }).toContain(settled);
  const count = (line: string): number => lines.filter((seen) => seen === line).length;
  const opensBefore = count('[Orvex] Connected via SSE');
  const socketsBefore = sockets.length;

  await orvex.stop();
  await page.waitForTimeout(25_000);
  await orvex.start();

  await expect
    .poll(() => count('[Orvex] Connected via SSE'), { timeout: 45_000 })
    .toBeGreaterThan(opensBefore);
  await expect.poll(() => sockets.length, { timeout: 15_000 }).toBeGreaterThan(socketsBefore);
  for (const address of sockets) expect(new URL(address).host).toBe(new URL(orvex.url).host);
  await expect(page.getByTestId('user-name').first()).toHaveText('ada');
});
