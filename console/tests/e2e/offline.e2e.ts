import type { Page } from '@playwright/test';
import { expect, registerAdmin, storeSession, test } from './fixtures';

async function isControlled(page: Page): Promise<boolean> {
  return page.evaluate(() => navigator.serviceWorker.controller !== null);
}

async function cachedPage(page: Page, path: string): Promise<boolean> {
  return page.evaluate(
    async (p) => (await (await caches.open('orvex-v1-document')).match(p)) !== undefined,
    path,
  );
}

async function apiAnswers(page: Page): Promise<boolean> {
  return page.evaluate(() =>
    fetch('/api/orvex/version').then(
      () => true,
      () => false,
    ),
  );
}

test('offline, visited pages come from the worker cache, others fall back to "/", the API fails', async ({
  page,
  context,
  orvex,
}) => {
  await storeSession(page, await registerAdmin(orvex));
  await page.goto(`${orvex.url}/`);
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
  });
  await expect.poll(() => isControlled(page)).toBe(true);

  await page.goto(`${orvex.url}/agents`);
  await expect(page.getByTestId('user-name').first()).toHaveText('ada');
  await expect.poll(() => cachedPage(page, '/agents')).toBe(true);
  expect(await cachedPage(page, '/topics')).toBe(false);

  // Offline emulation does not reach the worker's own requests in every Chromium, so the
  // server goes away as well: nothing can answer but the caches.
  await orvex.stop();
  await context.setOffline(true);

  await page.reload();
  await expect(page).toHaveURL(`${orvex.url}/agents`);
  await expect(page.getByTestId('user-name').first()).toHaveText('ada');
  expect(await apiAnswers(page)).toBe(false);

  await page.goto(`${orvex.url}/topics`);
  await expect(page).toHaveURL(`${orvex.url}/topics`);
  await expect(page.getByTestId('user-name').first()).toHaveText('ada');
});
