import type { Page } from '@playwright/test';
import { expect, registerAdmin, storeSession, test, type Session } from './fixtures';

interface AgentRow {
  id: string;
  name: string;
  inputTopic: string;
  outputTopic: string;
  engineType: string;
  config: { rules?: unknown };
}

async function agentsOnServer(url: string, session: Session): Promise<AgentRow[]> {
  const response = await fetch(`${url}/api/orvex/agents`, {
    headers: { Authorization: `Bearer ${session.accessToken}` },
  });
  expect(response.status).toBe(200);
  return (await response.json()) as AgentRow[];
}

function card(page: Page, name: string) {
  return page.getByRole('region', { name, exact: true });
}

test('a new administrator with no agents sees the greeting, zero counts and the empty lists', async ({
  page,
  orvex,
}) => {
  await storeSession(page, await registerAdmin(orvex));
  await page.goto(`${orvex.url}/`);

  await expect(page.getByRole('heading', { level: 1 })).toHaveText(
    /^Good (morning|afternoon|evening), ada$/,
  );
  await expect(page.getByTestId('agent-summary')).toHaveText(
    'You have 0 agents configured, with 0 running.',
  );
  await expect(card(page, 'Pipelines')).toContainText('0');
  await expect(card(page, 'Your Agents')).toContainText('No agents yet');
  await expect(card(page, 'Getting started')).toContainText('0 / 5');
  // The single-node stand-in reports a healthy cluster of one.
  await expect(page.getByTestId('cluster-health')).toHaveText(/GREEN\s*1 node · primary=local/);
  await expect(page.getByRole('dialog')).toHaveCount(0);
});

test('"Build my first agent" creates the agent and opens its page; the dialog does not return', async ({
  page,
  orvex,
}) => {
  const session = await registerAdmin(orvex);
  await storeSession(page, session, session.roles, { welcomed: false });
  await page.goto(`${orvex.url}/`);

  const welcome = page.getByRole('dialog', { name: 'Welcome to Orvex' });
  await welcome.getByRole('button', { name: /Build my first agent/ }).click();
  await expect(page).toHaveURL(/\/agents\/[^/]+$/);
  await expect(welcome).toHaveCount(0);

  const agents = await agentsOnServer(orvex.url, session);
  expect(agents).toHaveLength(1);
  const [agent] = agents as [AgentRow];
  expect(page.url()).toBe(`${orvex.url}/agents/${agent.id}`);
  expect(agent).toMatchObject({
    name: 'My first agent',
    inputTopic: 'my-first-agent-input',
    outputTopic: 'my-first-agent-output',
    engineType: 'rule-based',
    config: { rules: [] },
  });

  await page.goto(`${orvex.url}/`);
  await expect(
    card(page, 'Your Agents').getByRole('link', { name: /My first agent/ }),
  ).toHaveAttribute('href', `/agents/${agent.id}`);
  await expect(card(page, 'Recent Activity')).toContainText('Agent created');
  await expect(card(page, 'Getting started')).toContainText('1 / 5');
  await expect(welcome).toHaveCount(0);
});
