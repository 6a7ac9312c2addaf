import { expect, registerAdmin, storeSession, test } from './fixtures';

test('the live channel opens the event stream, then settles on the socket', async ({
  page,
  orvex,
}) => {
  const lines: string[] = [];
  page.on('console', (message) => lines.push(message.text()));
  await storeSession(page, await registerAdmin(orvex));
  await page.goto(`${orvex.url}/`);
  await expect.poll(() => lines, { timeout: 5_000 }).toContain('[Orvex] Connected via SSE');
  // The neighbouring port has no socket; the page's own port has, and after 5 s it replaces the stream.
  await expect
    .poll(() => lines, { timeout: 15_000 })
    .toContain('[Orvex] WS stable for 5000ms — tearing down SSE');
  expect(lines).not.toContain('[Orvex] WebSocket upgrade unavailable, staying on SSE');
});
