import type { Page } from '@playwright/test';
import { expect, registerAdmin, test } from './fixtures';

async function signInWith(page: Page, username: string, password: string): Promise<void> {
  await page.getByLabel('Username').fill(username);
  await page.getByLabel('Password').fill(password);
  await page.getByRole('button', { name: 'Sign in' }).click();
}

async function llmProvider(page: Page): Promise<unknown> {
  return page.evaluate(async () => {
    const stored = JSON.parse(window.localStorage.getItem('orvex-auth') ?? '{}') as {
      state?: { token?: string };
    };
    const response = await fetch('/api/orvex/settings', {
      headers: { Authorization: `Bearer ${stored.state?.token ?? ''}` },
    });
    const settings = (await response.json()) as { llm?: { provider?: unknown } };
    return settings.llm?.provider;
  });
}

test.beforeEach(async ({ page }) => {
  await page.addInitScript(() => window.localStorage.setItem('orvex-locale', 'en'));
});

test('a fresh installation is set up from the sign-in page, then signs out and in again', async ({
  page,
  orvex,
}) => {
  await page.goto(`${orvex.url}/login`);
  await expect(page).toHaveURL(`${orvex.url}/setup`);

  await page.getByRole('button', { name: 'Get started' }).click();
  await expect(page.getByLabel('Username')).toHaveValue('admin');
  await page.getByLabel('Password', { exact: true }).fill('Correct-horse-9');
  await expect(page.getByTestId('strength-hint')).toHaveText('Strong');
  await page.getByLabel('Confirm password').fill('Correct-horse-9');
  await page.getByLabel('Workspace name (optional)').fill('Lab');
  await page.getByRole('button', { name: 'Create administrator' }).click();

  await page.getByRole('radio', { name: 'Ollama (local models)' }).check();
  await page.getByLabel('API key').fill('ollama');
  await page.getByLabel('Model (optional)').fill('llama3.2');
  await page.getByRole('button', { name: 'Continue' }).click();
  await page.getByRole('button', { name: 'Browse templates' }).click();
  await expect(page).toHaveURL(`${orvex.url}/pipelines/templates`);
  // The new administrator is greeted once; skipping answers it for good.
  const welcome = page.getByRole('dialog', { name: 'Welcome to Orvex' });
  await expect(welcome).toBeVisible();
  await welcome.getByRole('button', { name: 'Skip' }).click();
  await expect(welcome).toHaveCount(0);
  await expect(page.getByTestId('user-name').first()).toHaveText('admin');
  expect(await llmProvider(page)).toBe('ollama');

  await page.getByRole('button', { name: 'Sign out' }).first().click();
  await expect(page).toHaveURL(`${orvex.url}/login`);
  await signInWith(page, 'admin', 'Correct-horse-9');
  await expect(page).toHaveURL(`${orvex.url}/`);
  await expect(page.getByTestId('user-name').first()).toHaveText('admin');

  await page.goto(`${orvex.url}/setup`);
  await expect(page.getByRole('heading', { name: 'Setup already completed' })).toBeVisible();
});

test('a wrong password is refused and the visitor stays on the sign-in page', async ({
  page,
  orvex,
}) => {
  await registerAdmin(orvex);
  await page.goto(`${orvex.url}/login`);
  await expect(page.getByRole('button', { name: 'Sign in' })).toBeVisible();
  await signInWith(page, 'ada', 'not-the-password');
  await expect(page.getByRole('alert')).toHaveText('Invalid username or password.');
  await expect(page).toHaveURL(`${orvex.url}/login`);
});

test('a second registration from the sign-in page is refused', async ({ page, orvex }) => {
  await registerAdmin(orvex);
  await page.goto(`${orvex.url}/login`);
  await page.getByRole('button', { name: "Don't have an account? Create one" }).click();
  await page.getByLabel('Username').fill('mallory');
  await page.getByLabel('Password', { exact: true }).fill('another-pass-1');
  await page.getByLabel('Confirm password').fill('another-pass-1');
  await page.getByRole('button', { name: 'Create account' }).click();
  await expect(page.getByRole('alert')).toHaveText('Could not create account. Please try again.');
});
