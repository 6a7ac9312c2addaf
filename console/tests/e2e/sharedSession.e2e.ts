import type { BrowserContext, Page, Response } from '@playwright/test';
import { expect, registerAdmin, test } from './fixtures';

// Access tokens live 8 s here, so every tab renews several times within one test.
const TOKEN_SECONDS = 8;
test.use({ serverArgs: ['--access-token-seconds', String(TOKEN_SECONDS)] });

interface Tab {
  page: Page;
  /** Status of every renewal this tab asked for. */
  renewals: number[];
  /** Status of every other API answer. */
  answers: { path: string; status: number }[];
}

function watch(page: Page): Tab {
  const tab: Tab = { page, renewals: [], answers: [] };
  page.on('response', (response: Response) => {
    const path = new URL(response.url()).pathname;
    if (path === '/api/auth/refresh') tab.renewals.push(response.status());
    else if (path.startsWith('/api/')) tab.answers.push({ path, status: response.status() });
  });
  return tab;
}

/** Signs in through the sign-in page in one tab, then opens a second tab on the same session. */
async function twoSignedInTabs(context: BrowserContext, url: string): Promise<[Tab, Tab]> {
  await context.addInitScript(() => {
    window.localStorage.setItem('orvex-locale', 'en');
    if (window.localStorage.getItem('orvex.onboarding.v1') === null) {
      const record = { firstSeenAt: new Date().toISOString(), tasks: { welcomed: true } };
      window.localStorage.setItem('orvex.onboarding.v1', JSON.stringify(record));
    }
  });
  const first = watch(await context.newPage());
  await first.page.goto(`${url}/login`);
  await first.page.getByLabel('Username').fill('ada');
  await first.page.getByLabel('Password').fill('correct-horse-9');
  await first.page.getByRole('button', { name: 'Sign in' }).click();
  await expect(first.page).toHaveURL(`${url}/`);
  const second = watch(await context.newPage());
  await second.page.goto(`${url}/`);
  for (const tab of [first, second])
    await expect(tab.page.getByTestId('user-name').first()).toHaveText('ada');
  return [first, second];
}

function storedRefreshToken(page: Page): Promise<string | null> {
  return page.evaluate(() => {
    const raw = window.localStorage.getItem('orvex-auth');
    const stored = raw === null ? null : (JSON.parse(raw) as { state?: { refresh?: string } });
    return stored?.state?.refresh ?? null;
  });
}

/** Moves to another page inside the console and waits for one of its API reads to succeed. */
async function visit(tab: Tab, url: string, link: string, path: string): Promise<void> {
  const read = tab.page.waitForResponse(
    (response) => new URL(response.url()).pathname.startsWith('/api/orvex/') && response.ok(),
  );
  await tab.page.getByRole('link', { name: link, exact: true }).first().click();
  await expect(tab.page).toHaveURL(`${url}${path}`);
  await read;
  await expect(tab.page.getByTestId('user-name').first()).toHaveText('ada');
}

test('two tabs on one sign-in stay signed in while their tokens are renewed', async ({
  context,
  orvex,
}) => {
  await registerAdmin(orvex);
  const [first, second] = await twoSignedInTabs(context, orvex.url);
  const signedInWith = await storedRefreshToken(first.page);

  // Both tabs hold the same token and want to renew it at the same moment, several times over.
  await first.page.waitForTimeout(TOKEN_SECONDS * 2_500);

  expect(await storedRefreshToken(first.page)).not.toBe(signedInWith);
  await visit(first, orvex.url, 'Agents', '/agents');
  await visit(second, orvex.url, 'Topics', '/topics');
  for (const tab of [first, second]) {
    await expect(tab.page).not.toHaveURL(/\/login$/);
    expect(tab.renewals.filter((status) => status !== 200)).toEqual([]);
    expect(tab.answers.filter((answer) => answer.status === 401)).toEqual([]);
  }
  expect(first.renewals.length + second.renewals.length).toBeGreaterThan(0);
});

test('a refresh token replayed by someone else still ends the sign-in in every tab', async ({
  context,
  orvex,
  request,
}) => {
  await registerAdmin(orvex);
  const [first, second] = await twoSignedInTabs(context, orvex.url);
  const spent = await storedRefreshToken(first.page);
  expect(spent).not.toBeNull();
  await expect.poll(() => storedRefreshToken(first.page), { timeout: 15_000 }).not.toBe(spent);

  const replay = await request.post(`${orvex.url}/api/auth/refresh`, {
    data: { refreshToken: spent },
  });
  expect(replay.status()).toBe(401);

  for (const tab of [first, second])
    await expect(tab.page).toHaveURL(`${orvex.url}/login`, { timeout: 20_000 });
  expect(await storedRefreshToken(first.page)).toBeNull();
});
