import { api, expect, registerAdmin, storeSession, test } from './fixtures';

test('without a model provider a sent message shows the server’s reason, not a made-up reply', async ({
  page,
  orvex,
}) => {
  const session = await registerAdmin(orvex);
  await storeSession(page, session);
  await page.goto(`${orvex.url}/chat`);
  await expect(page.getByRole('button', { name: 'Orvex Assistant' })).toBeVisible();
  const input = page.getByRole('textbox', { name: 'Message' });
  await input.fill('What can you do?');
  await input.press('Enter');
  const log = page.getByTestId('chat-messages');
  await expect(log.getByText('What can you do?')).toBeVisible();
  // The reason names the missing provider; the generic failure text is not shown instead.
  await expect(log.locator('[data-role="assistant"]').last()).toContainText(/provider/i);
  await expect(log.getByText('Failed to send message. Please try again.')).toHaveCount(0);
  // The conversation was created for the assistant and is listed.
  const sidebar = page.getByRole('navigation', { name: 'Conversations' });
  await expect(sidebar.getByRole('button', { name: /orvex-chat/ })).toBeVisible();
});

/** An OpenAI-compatible provider that streams two pieces and then asks for the pipeline tool. */
async function fakeProvider(): Promise<{ url: string; close: () => Promise<void> }> {
  const { createServer } = await import('node:http');
  const chunk = (delta: unknown, finish: string | null = null) =>
    `data: ${JSON.stringify({ choices: [{ index: 0, delta, finish_reason: finish }] })}\n\n`;
  const server = createServer((request, response) => {
    let body = '';
    request.on('data', (part: Buffer) => (body += part.toString()));
    request.on('end', () => {
      response.writeHead(200, { 'Content-Type': 'text/event-stream' });
      response.write(chunk({ role: 'assistant', content: 'Sure, I will ' }));
      response.write(chunk({ content: 'set that up.' }));
      const args = { name: 'Orders Flow', agents: [{ name: 'Router', engine: 'llm' }] };
      response.write(
        chunk({
          tool_calls: [
            {
              index: 0,
              id: 'call_1',
              type: 'function',
              function: { name: 'create_pipeline', arguments: JSON.stringify(args) },
            },
          ],
        }),
      );
      response.write(chunk({}, 'tool_calls'));
      response.end('data: [DONE]\n\n');
    });
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const address = server.address();
  const port = typeof address === 'object' && address !== null ? address.port : 0;
  return {
    url: `http://127.0.0.1:${port}`,
    close: () => new Promise<void>((resolve) => server.close(() => resolve())),
  };
}

test('with a provider the reply streams, the approved pipeline opens on the canvas, and the chat exports', async ({
  page,
  orvex,
}) => {
  const provider = await fakeProvider();
  try {
    const session = await registerAdmin(orvex);
    const call = <T>(method: string, path: string, body?: unknown) =>
      api<T>(orvex.url, session, method, path, body);
    // A local Ollama-style provider is reached at the search section's address.
    await call('POST', '/settings/llm', { provider: 'ollama', apiKey: '', model: 'fake' });
    await call('PUT', '/settings', { search: { ollamaBaseUrl: provider.url } });
    await storeSession(page, session);
    await page.goto(`${orvex.url}/chat`);
    await expect(page.getByRole('button', { name: 'Orvex Assistant' })).toBeVisible();
    const input = page.getByRole('textbox', { name: 'Message' });
    await input.fill('Build an orders pipeline');
    await input.press('Enter');
    const log = page.getByTestId('chat-messages');
    await expect(log.getByText('Sure, I will set that up.')).toBeVisible();
    const card = log.getByRole('region', { name: 'Approval required' });
    await expect(card).toContainText('create_pipeline');
    await card.getByRole('button', { name: 'Approve' }).click();
    await expect(card).toContainText('Approved');
    await expect(log.getByRole('region', { name: 'Pipeline Created' })).toContainText(
      'Orders Flow',
    );
    const download = page.waitForEvent('download');
    await page.getByRole('button', { name: 'Export as Markdown' }).click();
    const file = await download;
    expect(file.suggestedFilename()).toMatch(/\.md$/);
    const { readFile } = await import('node:fs/promises');
    const markdown = await readFile((await file.path()) ?? '', 'utf8');
    expect(markdown).toContain('Build an orders pipeline');
    expect(markdown).toMatch(/^## Assistant — /m);
    await log.getByRole('button', { name: 'Open in pipeline canvas' }).click();
    await expect(page).toHaveURL(/\/pipelines$/);
  } finally {
    await provider.close();
  }
});
