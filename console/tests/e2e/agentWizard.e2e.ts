import type { Locator, Page } from '@playwright/test';
import { api, expect, registerAdmin, storeSession, test, type Session } from './fixtures';

interface AgentAnswer {
  id: string;
  name: string;
  status: string;
  engineType: string;
  inputTopic: string;
  outputTopic: string;
  config: Record<string, unknown>;
}

interface TopicEvent {
  value: string;
}

const wizard = (page: Page, name = 'Create New Agent') => page.getByRole('dialog', { name });

async function describeAgent(page: Page, dialog: string, name: string, source: string) {
  const d = wizard(page, dialog);
  await d.getByTestId('wizard-name').fill(name);
  await d.getByTestId('wizard-data-source').fill(source);
  await d.getByRole('button', { name: 'Next' }).click();
}

async function agentNamed(url: string, session: Session, name: string): Promise<AgentAnswer> {
  const agents = await api<AgentAnswer[]>(url, session, 'GET', '/agents');
  const agent = agents.find((a) => a.name === name);
  expect(agent, `agent ${name}`).toBeDefined();
  return agent!;
}

test('a rule-based agent made in the wizard passes on only the events its rule matches', async ({
  page,
  orvex,
}) => {
  test.setTimeout(90_000);
  const session = await registerAdmin(orvex);
  await storeSession(page, session);
  await page.goto(`${orvex.url}/agents`);
  await page.getByRole('button', { name: 'Create Agent' }).first().click();

  await describeAgent(page, 'Create New Agent', 'Big Orders', 'Incoming Orders!');
  const dialog = wizard(page);
  await expect(dialog.getByTestId('wizard-engine-rule-based')).toHaveAttribute(
    'aria-checked',
    'true',
  );
  await dialog.getByRole('button', { name: 'Next' }).click();
  // The default rule: amount > 100 emits to the output topic.
  await expect(dialog.getByTestId('rule-0')).toContainText('amount > 100');
  await dialog.getByRole('button', { name: 'Next' }).click();
  await expect(dialog.getByTestId('wizard-review-input')).toHaveText('incoming-orders');
  await dialog.getByRole('button', { name: 'Create Agent' }).click();

  await expect(page).toHaveURL(/\/agents\/[^/?]+$/);
  const id = decodeURIComponent(new URL(page.url()).pathname.split('/').at(-1) ?? '');
  const agent = await api<AgentAnswer>(
    orvex.url,
    session,
    'GET',
    `/agents/${encodeURIComponent(id)}`,
  );
  expect(agent).toMatchObject({
    name: 'Big Orders',
    engineType: 'rule-based',
    inputTopic: 'incoming-orders',
    outputTopic: 'incoming-orders-output',
  });
  expect(agent.config).toMatchObject({ stopOnFirstMatch: true });

  await api(orvex.url, session, 'POST', `/agents/${encodeURIComponent(id)}/start`);
  for (const amount of [150, 40])
    await api(orvex.url, session, 'POST', '/events', {
      topic: 'incoming-orders',
      value: JSON.stringify({ orderId: `o-${amount}`, amount }),
    });
  const output = async (): Promise<string[]> => {
    const answer = await api<{ events: TopicEvent[] }>(
      orvex.url,
      session,
      'GET',
      '/events/incoming-orders-output?limit=50',
    );
    return answer.events.map((e) => e.value).filter((v) => v.includes('orderId'));
  };
  await expect.poll(output, { timeout: 20_000 }).toHaveLength(1);
  expect((await output())[0]).toContain('o-150');
});

test('a reload in the middle of the wizard brings the draft back', async ({ page, orvex }) => {
  const session = await registerAdmin(orvex);
  await storeSession(page, session);
  await page.goto(`${orvex.url}/agents`);
  await page.getByRole('button', { name: 'Create Agent' }).first().click();
  await describeAgent(page, 'Create New Agent', 'Half Done', 'payments');
  await wizard(page).getByTestId('wizard-engine-llm').click();

  await page.reload();
  await page.getByRole('button', { name: 'Create Agent' }).first().click();
  const dialog = wizard(page);
  await expect(dialog.getByText('Restored from a previous session')).toBeVisible();
  await expect(dialog.getByTestId('wizard-engine-llm')).toHaveAttribute('aria-checked', 'true');
  await dialog.getByRole('button', { name: 'Keep' }).click();
  await expect(dialog.getByText('Restored from a previous session')).toBeHidden();
  await dialog.getByRole('button', { name: 'Back' }).click();
  await expect(dialog.getByTestId('wizard-name')).toHaveValue('Half Done');
  await expect(dialog.getByTestId('wizard-data-source')).toHaveValue('payments');
});

test('a palette agent dropped on the canvas is deployed through the wizard and drawn under its id', async ({
  page,
  orvex,
}) => {
  test.setTimeout(90_000);
  const session = await registerAdmin(orvex);
  await storeSession(page, session);
  await page.goto(`${orvex.url}/pipelines`);
  const naming = page.getByRole('dialog', { name: 'New pipeline' });
  await naming.getByLabel('Name').fill('Deploy flow');
  await naming.getByRole('button', { name: 'Create' }).click();
  const canvas = page.getByTestId('pipeline-canvas');
  const nodes = page.locator('.react-flow__node');

  // Cancelling draws nothing.
  await page
    .getByTestId('palette-agent-mcp')
    .dragTo(canvas, { targetPosition: { x: 400, y: 200 } });
  await wizard(page, 'Deploy New Agent').getByRole('button', { name: 'Cancel' }).click();
  await expect(wizard(page, 'Deploy New Agent')).toBeHidden();
  await expect(nodes).toHaveCount(0);

  await page
    .getByTestId('palette-agent-rule-based')
    .dragTo(canvas, { targetPosition: { x: 400, y: 200 } });
  const dialog = wizard(page, 'Deploy New Agent');
  await describeAgent(page, 'Deploy New Agent', 'Threshold', 'orders');
  await expect(dialog.getByTestId('wizard-engine-rule-based')).toHaveAttribute(
    'aria-checked',
    'true',
  );
  await dialog.getByRole('button', { name: 'Next' }).click();
  await dialog.getByRole('button', { name: 'Next' }).click();
  await dialog.getByRole('button', { name: 'Create Agent' }).click();
  await expect(dialog).toBeHidden();

  const agent = await agentNamed(orvex.url, session, 'Threshold');
  expect(agent.inputTopic).toBe('orders');
  const node = page.locator(`.react-flow__node[data-id="${agent.id}"]`);
  await expect(node).toBeVisible();
  await expect(node).toContainText('Threshold');
  await expect(nodes).toHaveCount(1);
  // The canvas stays where it was.
  await expect(page).toHaveURL(/\/pipelines/);
  // The palette's own list of agents now offers it.
  await expect(page.getByTestId(`palette-existing-${agent.id}`)).toBeVisible();

  // Dropped onto a source, the new agent is fed from it.
  await page
    .getByTestId('palette-source-webhook')
    .dragTo(canvas, { targetPosition: { x: 120, y: 420 } });
  await expect(nodes).toHaveCount(2);
  const source = page.locator('.react-flow__node[data-id^="source-"]');
  await viewAtRest(source);
  const [box, frame] = [await source.boundingBox(), await canvas.boundingBox()];
  await page.getByTestId('palette-agent-rule-based').dragTo(canvas, {
    targetPosition: {
      x: box!.x - frame!.x + box!.width / 2,
      y: box!.y - frame!.y + box!.height / 2,
    },
  });
  await describeAgent(page, 'Deploy New Agent', 'Fed Agent', 'hooks');
  await dialog.getByRole('button', { name: 'Next' }).click();
  await dialog.getByRole('button', { name: 'Next' }).click();
  await dialog.getByRole('button', { name: 'Create Agent' }).click();
  const fed = await agentNamed(orvex.url, session, 'Fed Agent');
  await expect(page.locator(`.react-flow__node[data-id="${fed.id}"]`)).toBeVisible();
  const sourceId = await source.getAttribute('data-id');
  await expect(page.locator('.react-flow__edge')).toHaveCount(1);
  await expect(
    page.locator(`.react-flow__edge[data-id^="edge-${sourceId}-${fed.id}-"]`),
  ).toHaveCount(1);
});

/** Waits until the node has stopped moving (adding a node fits the view, with an animation). */
async function viewAtRest(node: Locator): Promise<void> {
  let last = '';
  await expect
    .poll(async () => {
      const now = JSON.stringify(await node.boundingBox());
      const still = now === last;
      last = now;
      return still;
    })
    .toBe(true);
}
