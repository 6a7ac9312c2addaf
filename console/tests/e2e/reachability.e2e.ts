import { expect, registerAdmin, test } from './fixtures';

test('the disconnected banner appears while the server is stopped and goes when it is back', async ({
  page,
  orvex,
}) => {
  // The page's own clock drives the 30 s probe; the network stays real.
  await page.clock.install();
  // An account exists, so the sign-in page stays instead of moving on to the set-up.
  await registerAdmin(orvex);
  await page.goto(`${orvex.url}/login`);
  await expect(page.getByRole('button', { name: 'Sign in' })).toBeVisible();
  const banner = page.getByRole('alert').filter({ hasText: 'Backend disconnected' });
  await expect(banner).toHaveCount(0);

  await orvex.stop();
  await page.clock.runFor(30_000);
  await expect(banner).toHaveCount(0); // one failure is not enough
  await page.clock.runFor(30_000);
  await expect(banner).toBeVisible();
  await expect(banner).toContainText('Two health probes failed.');

  await orvex.start();
  await page.clock.runFor(30_000);
  await expect(banner).toHaveCount(0);
});
