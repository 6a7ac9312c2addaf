import type { Page } from '@playwright/test';
import { expect, registerAdmin, storeSession, test } from './fixtures';

async function sectionEntries(page: Page, section: string): Promise<string[]> {
  const nav = page.getByRole('navigation', { name: 'Main navigation' }).first();
  return nav.getByRole('region', { name: section, exact: true }).getByRole('link').allInnerTexts();
}

test('an administrator sees every section and the whole System section', async ({
  page,
  orvex,
}) => {
  const session = await registerAdmin(orvex);
  await storeSession(page, session);
  await page.goto(`${orvex.url}/`);
  await expect(page.getByTestId('user-name').first()).toHaveText('ada');
  expect(await sectionEntries(page, 'Build')).toEqual([
    'Agents',
    'Pipelines',
    'Flow',
    'Templates',
    'Shadows',
    'Monitor',
    'Apps',
    'App Builder',
  ]);
  expect(await sectionEntries(page, 'System')).toEqual([
    'Settings',
    'Security',
    'Roles',
    'SSO',
    'WASM & Models',
    'Fleet Console',
  ]);
  await expect(page.getByText('Lab', { exact: true }).first()).toBeVisible();
});

test('an analyst sees the analyst profile and is kept off administrator pages', async ({
  page,
  orvex,
}) => {
  const session = await registerAdmin(orvex);
  await storeSession(page, session, ['ANALYST']);
  await page.goto(`${orvex.url}/settings/roles`);
  await expect(page).toHaveURL(`${orvex.url}/`);
  expect(await sectionEntries(page, 'Overview')).toEqual(['Dashboard', 'Workspaces']);
  expect(await sectionEntries(page, 'Build')).toEqual(['Pipelines']);
  expect(await sectionEntries(page, 'System')).toEqual(['Security']);
  await expect(
    page
      .getByRole('navigation', { name: 'Main navigation' })
      .first()
      .getByRole('region', { name: 'Streams' }),
  ).toHaveCount(0);
});

test('a visitor without a session is sent to the sign-in page', async ({ page, orvex }) => {
  await registerAdmin(orvex);
  await page.goto(`${orvex.url}/agents`);
  await expect(page).toHaveURL(`${orvex.url}/login`);
  await expect(page.getByRole('button', { name: 'Sign in' })).toBeVisible();
});
