import { expect, registerAdmin, storeSession, test } from './fixtures';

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
