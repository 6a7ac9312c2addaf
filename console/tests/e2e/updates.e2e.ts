import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { expect, registerAdmin, storeSession, test } from './fixtures';

test('the updates page lists staged downloads and deletes one', async ({ page, orvex }) => {
  mkdirSync(join(orvex.dataDir, 'updates'), { recursive: true });
  writeFileSync(join(orvex.dataDir, 'updates', 'orvex-2.8.0.bin'), 'x'.repeat(2048));
  await storeSession(page, await registerAdmin(orvex));
  await page.goto(`${orvex.url}/settings/updates`);

  await expect(page.getByRole('heading', { name: 'Updates' })).toBeVisible();
  await expect(page.getByText('Current version')).toBeVisible();
  const row = page.getByRole('row').filter({ hasText: 'orvex-2.8.0.bin' });
  await expect(row).toContainText('2.0 KB');
  await expect(row).toContainText(/[0-9a-f]{64}/);
  await expect(page.getByLabel('Path of orvex-2.8.0.bin')).toHaveValue(
    join(orvex.dataDir, 'updates', 'orvex-2.8.0.bin'),
  );

  page.once('dialog', (dialog) => void dialog.accept());
  await page.getByRole('button', { name: 'Delete orvex-2.8.0.bin' }).click();
  await expect(
    page.getByText('No downloads yet. Use the form above to fetch a release asset.'),
  ).toBeVisible();
});

test('the updates page refuses a plain http asset URL and stores nothing', async ({
  page,
  orvex,
}) => {
  await storeSession(page, await registerAdmin(orvex));
  await page.goto(`${orvex.url}/settings/updates`);
  await page.getByLabel('Asset URL').fill('http://127.0.0.1:1/orvex.bin');
  await page.getByLabel('Save as').fill('orvex.bin');
  await page.getByRole('button', { name: 'Download' }).click();
  await expect(page.getByRole('alert')).toContainText('The asset URL must be an https:// address.');
  await expect(
    page.getByText('No downloads yet. Use the form above to fetch a release asset.'),
  ).toBeVisible();

  await page.getByLabel('Asset URL').fill('https://127.0.0.1:1/orvex.bin');
  await page.getByLabel('Save as').fill('../escape.bin');
  await page.getByRole('button', { name: 'Download' }).click();
  await expect(page.getByRole('alert')).toContainText('The file name must be a plain name');
});
