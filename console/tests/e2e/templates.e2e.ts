import { api, expect, registerAdmin, storeSession, test } from './fixtures';

interface Template {
  id: string;
  name: string;
  category: string;
  nodes: { type: string; label: string; config: Record<string, unknown> }[];
}

const SECRET = 'xoxb-template-e2e-secret';

// A chain joined by topics, so that the template draft can rebuild its edges.
const nodes = [
  {
    id: 'in',
    type: 'source',
    label: 'Order webhook',
    config: { outputTopic: 'orders', path: '/orders' },
    x: 10,
    y: 10,
  },
  {
    id: 'triage',
    type: 'agent',
    label: 'Triage',
    engine: 'llm',
    config: { inputTopic: 'orders', outputTopic: 'triaged', apiKey: SECRET },
    x: 200,
    y: 10,
  },
  {
    id: 'out',
    type: 'sink',
    label: 'Team chat',
    config: { inputTopic: 'triaged', channel: 'slack', botToken: SECRET },
    x: 400,
    y: 10,
  },
];
const edges = [
  { id: 'e1', source: 'in', target: 'triage', topic: 'orders' },
  { id: 'e2', source: 'triage', target: 'out', topic: 'triaged' },
];

test('a stored pipeline saved as a template opens as a draft and saves again as a copy', async ({
  page,
  orvex,
}) => {
  test.setTimeout(90_000);
  const session = await registerAdmin(orvex);
  const call = <T>(method: string, path: string, body?: unknown) =>
    api<T>(orvex.url, session, method, path, body);
  const created = await call<{ id?: string; pipelineId?: string }>('POST', '/pipelines', {
    name: 'Order flow',
    description: 'Orders to the team',
    nodes,
    edges,
  });
  const pipelineId = created.pipelineId ?? created.id ?? '';
  expect(pipelineId).not.toBe('');

  await storeSession(page, session);
  await page.goto(`${orvex.url}/pipelines`);
  // A canvas with nothing loaded offers a new pipeline first.
  const naming = page.getByRole('dialog', { name: 'New pipeline' });
  await naming.getByRole('button', { name: 'Cancel' }).click();
  await expect(naming).toBeHidden();

  const row = page.getByTestId(`pipeline-row-${pipelineId}`);
  await row.getByRole('button', { name: 'Save as template' }).click();
  const dialog = page.getByRole('dialog', { name: 'Save this pipeline as a template' });
  await expect(dialog.getByLabel('Name')).toHaveValue('Order flow');
  await dialog.getByLabel('Name').fill('Order triage');
  await dialog.getByLabel('Category').fill('Operations');
  await dialog.getByRole('button', { name: 'Save' }).click();
  await expect(page.getByText("Template 'Order triage' saved")).toBeVisible();
  await expect(dialog).toBeHidden();

  // Saving the same name again is refused with the server's reason, in the dialog.
  await row.getByRole('button', { name: 'Save as template' }).click();
  await dialog.getByLabel('Name').fill('Order triage');
  await dialog.getByRole('button', { name: 'Save' }).click();
  await expect(dialog.getByRole('alert')).toContainText('already exists');
  await dialog.getByRole('button', { name: 'Cancel' }).click();

  await page.goto(
    `${orvex.url}/pipelines?templateId=${encodeURIComponent('Order triage')}&mode=edit`,
  );
  const banner = page.getByText('Editing template: Order triage');
  await expect(banner).toBeVisible();
  const canvasNodes = page.locator('.react-flow__node');
  await expect(canvasNodes).toHaveCount(3);
  for (const label of ['Order webhook', 'Triage', 'Team chat']) {
    await expect(canvasNodes.filter({ hasText: label })).toHaveCount(1);
  }
  await expect(page.locator('.react-flow__edge')).toHaveCount(2);

  await banner.locator('..').getByRole('button', { name: 'Save as template' }).click();
  const copy = page.getByRole('dialog', { name: 'Save as new template' });
  await expect(copy.getByLabel('Name')).toHaveValue('Order triage (copy)');
  await copy.getByRole('button', { name: 'Save' }).click();
  await expect(page.getByText("Template 'Order triage (copy)' saved")).toBeVisible();

  const { templates } = await call<{ templates: Template[] }>('GET', '/templates');
  expect(templates.map((t) => t.name)).toEqual(['Order triage', 'Order triage (copy)']);
  expect(templates.map((t) => t.category)).toEqual(['Operations', 'Operations']);
  for (const t of templates) {
    expect(t.nodes.map((n) => [n.type, n.label])).toEqual([
      ['source', 'Order webhook'],
      ['agent', 'Triage'],
      ['sink', 'Team chat'],
    ]);
    expect(t.nodes[1]?.config).toMatchObject({
      engine: 'llm',
      inputTopic: 'orders',
      outputTopic: 'triaged',
    });
    expect(JSON.stringify(t)).not.toContain(SECRET);
  }
});
