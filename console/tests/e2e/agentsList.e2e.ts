import { AGENT_YAML_SAMPLES } from '../../src/features/agents/components/agentYamlSamples';
import { api, expect, registerAdmin, storeSession, test, type Session } from './fixtures';

interface AgentAnswer {
  id: string;
  name: string;
  status: string;
  engineType: string;
}

function caller(url: string, session: Session) {
  return <T>(method: string, path: string, body?: unknown) =>
    api<T>(url, session, method, path, body);
}

test('a sample imported from the dialog becomes an agent, and the page goes to it', async ({
  page,
  orvex,
}) => {
  const session = await registerAdmin(orvex);
  const call = caller(orvex.url, session);
  await storeSession(page, session);
  await page.goto(`${orvex.url}/agents`);
  await expect(page.getByText('No agents yet. Create one, or import one from YAML.')).toBeVisible();

  await page.getByRole('button', { name: 'Import' }).click();
  const dialog = page.getByRole('dialog', { name: 'Import agent from YAML' });
  await dialog.getByRole('button', { name: 'Show sample YAML templates' }).click();
  await dialog.getByRole('button', { name: 'Use Rule-based agent' }).click();
  await dialog.getByRole('button', { name: 'Import agent' }).click();

  await expect(page).toHaveURL(/\/agents\/[^/?]+$/);
  const id = decodeURIComponent(new URL(page.url()).pathname.split('/').at(-1) ?? '');
  const agent = await call<AgentAnswer>('GET', `/agents/${encodeURIComponent(id)}`);
  expect(agent).toMatchObject({ name: 'amount-threshold', engineType: 'rule-based' });
});

test('every sample imports cleanly through the API', async ({ orvex }) => {
  const call = caller(orvex.url, await registerAdmin(orvex));
  for (const sample of AGENT_YAML_SAMPLES) {
    const agent = await call<AgentAnswer>('POST', '/agents/import', { yaml: sample.yaml });
    expect(agent.status).toBe('stopped');
  }
  const names = (await call<AgentAnswer[]>('GET', '/agents')).map((agent) => agent.name).sort();
  expect(names).toEqual(['amount-threshold', 'fraud-detector', 'pricing-agent']);
});

test('the status filter and a bulk stop act on the running agents only', async ({
  page,
  orvex,
}) => {
  const session = await registerAdmin(orvex);
  const call = caller(orvex.url, session);
  const rules = { rules: [{ condition: 'true', actions: [{ type: 'emit', target: 'out' }] }] };
  const made: AgentAnswer[] = [];
  for (const name of ['North', 'South', 'East']) {
    made.push(
      await call<AgentAnswer>('POST', '/agents', {
        name,
        inputTopic: `${name.toLowerCase()}-in`,
        outputTopic: `${name.toLowerCase()}-out`,
        engineType: 'rule-based',
        config: rules,
      }),
    );
  }
  await call('POST', `/agents/${made[0]?.id}/start`);
  await storeSession(page, session);
  await page.goto(`${orvex.url}/agents`);
  const table = page.getByRole('table', { name: 'Agents' });
  await expect(table.getByRole('row')).toHaveCount(4);
  await expect(page.getByText('3 total, 1 running')).toBeVisible();

  await page.getByRole('combobox', { name: 'Status' }).selectOption('running');
  await expect(table.getByRole('row')).toHaveCount(2);
  await expect(table).toContainText('North');
  await page.getByRole('button', { name: 'Clear filters' }).click();
  await expect(table.getByRole('row')).toHaveCount(4);

  await page.getByRole('checkbox', { name: 'Select all agents' }).check();
  const toolbar = page.getByRole('toolbar', { name: 'Selected agents' });
  await expect(toolbar).toContainText('3 selected');
  await toolbar.getByRole('button', { name: 'Stop' }).click();
  await expect(toolbar).toBeHidden();
  await expect(page.getByText('3 total, 0 running')).toBeVisible();
  const statuses = (await call<AgentAnswer[]>('GET', '/agents')).map((agent) => agent.status);
  expect(statuses).toEqual(['stopped', 'stopped', 'stopped']);
});
