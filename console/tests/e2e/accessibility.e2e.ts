import type { Locator, Page } from '@playwright/test';
import { expect, registerAdmin, storeSession, test } from './fixtures';

/** Tab (or Shift+Tab) a number of times; the focus must never leave the dialog. */
async function expectFocusKeptIn(page: Page, dialog: Locator, key = 'Tab'): Promise<void> {
  for (let step = 0; step < 12; step += 1) {
    await page.keyboard.press(key);
    await expect(dialog.locator(':focus')).toHaveCount(1);
  }
}

test('the skip link leads to the content, the window is named after the page, and the About dialog keeps and returns the focus', async ({
  page,
  orvex,
  axe,
}) => {
  await storeSession(page, await registerAdmin(orvex));
  await page.goto(`${orvex.url}/`);
  await expect(page).toHaveTitle('Dashboard · Orvex');

  await page.keyboard.press('Tab');
  await expect(page.getByRole('link', { name: 'Skip to content' })).toBeFocused();
  await page.keyboard.press('Enter');
  await expect(page.getByRole('main')).toBeFocused();

  const opener = page.getByRole('button', { name: 'Help & About' });
  await opener.focus();
  await page.keyboard.press('Enter');
  const about = page.getByRole('dialog', { name: 'About Kestravane Orvex' });
  await expect(about).toBeVisible();
  await expect(about.locator(':focus')).toHaveCount(1);
  await expectFocusKeptIn(page, about);
  await expectFocusKeptIn(page, about, 'Shift+Tab');
  expect(await axe.check()).toEqual([]);
  await page.keyboard.press('Escape');
  await expect(about).toBeHidden();
  await expect(opener).toBeFocused();

  await page.getByRole('link', { name: 'Schedules' }).click();
  await expect(page).toHaveTitle('Schedules · Orvex');
});

test('the first-launch dialog takes the focus and closes on Escape', async ({
  page,
  orvex,
  axe,
}) => {
  await storeSession(page, await registerAdmin(orvex), undefined, { welcomed: false });
  await page.goto(`${orvex.url}/`);
  const welcome = page.getByRole('dialog', { name: 'Welcome to Orvex' });
  await expect(welcome.getByRole('button', { name: /Try a template/ })).toBeFocused();
  expect(await axe.check()).toEqual([]);
  await page.keyboard.press('Escape');
  await expect(welcome).toBeHidden();
  await page.reload();
  await expect(page.getByRole('heading', { level: 1 })).toBeVisible();
  await expect(welcome).toHaveCount(0);
});

test('on a narrow screen the menu is a dialog that gives the focus back to its button', async ({
  page,
  orvex,
  axe,
}) => {
  await page.setViewportSize({ width: 390, height: 844 });
  await storeSession(page, await registerAdmin(orvex));
  await page.goto(`${orvex.url}/`);
  const opener = page.getByRole('button', { name: 'Open menu' });
  await opener.click();
  const menu = page.getByRole('dialog', { name: 'Menu' });
  await expect(menu.getByRole('navigation', { name: 'Main navigation' })).toBeVisible();
  await expect(menu.locator(':focus')).toHaveCount(1);
  expect(await axe.check()).toEqual([]);
  await page.keyboard.press('Escape');
  await expect(menu).toBeHidden();
  await expect(opener).toBeFocused();
});

test('the canvas dialogs and the pack drawer pass the check while open', async ({
  page,
  orvex,
  axe,
}) => {
  await storeSession(page, await registerAdmin(orvex));
  await page.goto(`${orvex.url}/pipelines`);
  const naming = page.getByRole('dialog', { name: 'New pipeline' });
  await expect(naming.getByLabel('Name')).toBeFocused();
  expect(await axe.check()).toEqual([]);
  await naming.getByLabel('Name').fill('Checked flow');
  await naming.getByRole('button', { name: 'Create' }).click();
  await expect(page).toHaveTitle('Pipeline canvas · Orvex');

  const choose = page
    .getByRole('toolbar', { name: 'Canvas tools' })
    .getByRole('button', { name: 'Choose connectors' });
  await choose.click();
  const picker = page.getByRole('dialog', { name: 'Choose connectors' });
  await expect(picker).toBeVisible();
  expect(await axe.check()).toEqual([]);
  await page.keyboard.press('Escape');
  await expect(picker).toBeHidden();
  await expect(choose).toBeFocused();

  await page.goto(`${orvex.url}/pipelines/workspace`);
  await page
    .getByRole('article', { name: 'DevOps Essentials' })
    .getByRole('button', { name: 'Install all' })
    .click();
  const drawer = page.getByRole('dialog', { name: 'DevOps Essentials', exact: true });
  await expect(drawer.getByTestId('drawer-summary')).toBeVisible();
  expect(await axe.check()).toEqual([]);
});
