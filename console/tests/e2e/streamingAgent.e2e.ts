import { api, expect, registerAdmin, storeSession, test } from './fixtures';

interface AgentAnswer {
  id: string;
  name: string;
  engineType: string;
  config: Record<string, unknown>;
}

const misspelt = JSON.stringify([
  { type: 'key-by', feild: 'customer' },
  { type: 'window', spec: 'tumbling(1m)', aggregations: { total: 'sum(amount)' } },
]);

const fixed = [
  { type: 'keyBy', field: 'customer' },
  { type: 'window', spec: 'tumbling(1m)', aggregations: { total: 'sum(amount)' } },
];

test('a streaming agent built from imported operators is saved with the corrected chain', async ({
  page,
  orvex,
}) => {
  test.setTimeout(90_000);
  const session = await registerAdmin(orvex);
  await storeSession(page, session);
  await page.goto(`${orvex.url}/agents`);
  await page.getByRole('button', { name: 'Create Agent' }).first().click();

  const wizard = page.getByRole('dialog', { name: 'Create New Agent' });
  await wizard.getByTestId('wizard-name').fill('Spend Per Customer');
  await wizard.getByTestId('wizard-data-source').fill('payments');
  await wizard.getByRole('button', { name: 'Next' }).click();
  await wizard.getByTestId('wizard-engine-streaming').click();
  await wizard.getByRole('button', { name: 'Next' }).click();

  const importer = page.getByRole('dialog', { name: 'Import operators from JSON or YAML' });
  // Escape closes the import dialog alone; the wizard underneath stays open.
  await wizard.getByRole('button', { name: 'Import operators' }).click();
  await expect(importer).toBeVisible();
  await page.keyboard.press('Escape');
  await expect(importer).toBeHidden();
  await expect(wizard).toBeVisible();
  await wizard.getByRole('button', { name: 'Import operators' }).click();
  await expect(importer).toBeVisible();
  const text = importer.getByRole('textbox', { name: 'Operators' });
  await text.fill(misspelt);
  const problems = importer.getByRole('alert');
  await expect(problems).toContainText(
    'Operator #1 (keyBy): unknown field "feild" — did you mean "field"?',
  );
  await expect(problems).toContainText('Operator #1 (keyBy): missing required field "field".');
  await expect(importer.getByRole('button', { name: 'Import' })).toBeDisabled();

  await text.fill(misspelt.replace('feild', 'field'));
  await expect(importer.getByRole('status')).toHaveText('2 operator(s) recognized');
  await importer.getByRole('button', { name: 'Import' }).click();
  await expect(
    importer.getByText('This will replace 1 existing operator(s). Continue?'),
  ).toBeVisible();
  await importer.getByRole('button', { name: 'Confirm replace' }).click();
  await expect(importer).toBeHidden();
  await expect(wizard.getByText(/The 2-operator chain is saved verbatim/)).toBeVisible();

  await wizard.getByRole('button', { name: 'Next' }).click();
  await wizard.getByRole('button', { name: 'Create Agent' }).click();
  await expect(page).toHaveURL(/\/agents\/[^/?]+$/);

  const id = decodeURIComponent(new URL(page.url()).pathname.split('/').at(-1) ?? '');
  const agent = await api<AgentAnswer>(
    orvex.url,
    session,
    'GET',
    `/agents/${encodeURIComponent(id)}`,
  );
  expect(agent).toMatchObject({ name: 'Spend Per Customer', engineType: 'streaming' });
  expect(agent.config.operators).toEqual(fixed);
});
