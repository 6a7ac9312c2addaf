import { expect, registerAdmin, storeSession, test } from './fixtures';

const token = 'ghp_' + 'e2eSecretValue0123456789AB';

test('a pack is installed, its plugins configured in the wizard, then tested and inspected', async ({
  page,
  orvex,
}) => {
  const session = await registerAdmin(orvex);
  await storeSession(page, session);
  await page.goto(`${orvex.url}/pipelines/workspace`);

  const devops = page.getByRole('article', { name: 'DevOps Essentials' });
  await devops.getByRole('button', { name: 'Install all' }).click();
  const drawer = page.getByRole('dialog', { name: 'DevOps Essentials', exact: true });
  await expect(drawer.getByTestId('drawer-row-github.issues')).toContainText(
    'Installed — needs credentials',
  );
  await drawer.getByRole('button', { name: 'Configure remaining plugins (3)' }).click();

  const wizard = page.getByTestId('pack-wizard');
  await expect(wizard).toContainText('Step 1 of 3 — Configuring GitHub Issues');
  await expect(wizard.getByRole('link', { name: 'Open github.com' })).toBeVisible();
  await wizard.getByRole('button', { name: 'Next' }).click();
  const secret = wizard.getByLabel('Personal access token');
  await expect(secret).toHaveAttribute('type', 'password');
  await secret.fill('not-a-token');
  await expect(wizard.getByRole('alert')).toHaveText(
    'A GitHub token starts with ghp_, gho_, ghu_, ghs_ or ghr_',
  );
  await wizard.getByRole('button', { name: 'Save & next' }).click();
  await expect(wizard).toContainText('Step 1 of 3');
  await secret.fill(token);
  await wizard.getByRole('button', { name: 'Save & next' }).click();
  await expect(page.getByText('Configured GitHub Issues')).toBeVisible();

  await expect(wizard).toContainText('Step 2 of 3 — Configuring Slack');
  await wizard.getByRole('button', { name: 'Skip for now' }).click();
  await expect(wizard).toContainText('Step 3 of 3 — Configuring HTTP Fetch');
  await wizard.getByRole('button', { name: 'Next' }).click();
  await wizard.getByLabel('Service address').fill(`${orvex.url}/`);
  await wizard.getByRole('button', { name: 'Save & next' }).click();
  await expect(page.getByTestId('wizard-done')).toContainText('All done!');
  await page.getByTestId('wizard-done').getByRole('button', { name: 'Close' }).click();
  await expect(drawer.getByTestId('drawer-row-github.issues')).toContainText('Ready to use');
  await expect(drawer.getByTestId('drawer-summary')).toHaveText('2 of 3 plugins connected');

  await page.goto(`${orvex.url}/settings/mcp-plugins`);
  await page.getByTestId('plugin-row-github.issues').click();
  const detail = page.getByTestId('plugin-detail');
  await expect(detail.getByTestId('plugin-tools')).toHaveText(
    /list_issues\s*create_issue\s*comment_issue/,
  );
  await detail.getByRole('button', { name: 'Test connection' }).click();
  await expect(page.getByText('GitHub Issues: connection OK')).toBeVisible();

  // The secret never comes back: the page does not hold it and the server answers a mask.
  expect(await page.content()).not.toContain(token);
  const stored = await page.evaluate(async () => {
    const auth = JSON.parse(window.localStorage.getItem('orvex-auth') ?? '{}') as {
      state?: { token?: string };
    };
    const response = await fetch('/api/orvex/mcp/plugins/github.issues', {
      headers: { Authorization: `Bearer ${auth.state?.token ?? ''}` },
    });
    return (await response.text()) as string;
  });
  expect(stored).not.toContain(token);
  expect(JSON.parse(stored).config.token).toEqual({ set: true });

  await page.getByTestId('plugin-row-slack.messaging').click();
  await page.getByTestId('plugin-detail').getByRole('button', { name: 'Test connection' }).click();
  await expect(page.getByText('Slack: Bot token is required')).toBeVisible();
  await page.getByRole('button', { name: /^Needs config/ }).click();
  await expect(page).toHaveURL(/filter=needs-config/);
  await expect(page.getByTestId('plugin-row-slack.messaging')).toBeVisible();
  await expect(page.getByTestId('plugin-row-github.issues')).toHaveCount(0);
});

test('packs are added to and removed from the workspace without installing anything', async ({
  page,
  orvex,
}) => {
  const session = await registerAdmin(orvex);
  await storeSession(page, session);
  await page.goto(`${orvex.url}/pipelines/workspace`);
  await expect(page.getByTestId('active-packs')).toContainText('Active packs (0)');

  await page.getByLabel('Search by pack, plugin, or tag…').fill('crm');
  const crm = page.getByRole('article', { name: 'Sales CRM' });
  await expect(crm).toContainText('matches tag: crm');
  await expect(page.getByRole('article', { name: 'DevOps Essentials' })).toHaveCount(0);
  await crm.getByRole('button', { name: 'Add to workspace' }).click();
  await expect(page.getByText("Added 'Sales CRM' to your workspace")).toBeVisible();
  await expect(page.getByTestId('active-packs')).toContainText('Active packs (1)');

  await page
    .getByTestId('active-packs')
    .getByRole('button', { name: 'Remove from workspace' })
    .click();
  await expect(page.getByTestId('active-packs')).toContainText('Active packs (0)');
  await expect(
    page.getByTestId('active-packs').getByRole('button', { name: 'Sales CRM' }),
  ).toBeEnabled();
});
