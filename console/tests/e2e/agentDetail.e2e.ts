import { api, expect, registerAdmin, storeSession, test, type Session } from './fixtures';

interface AgentAnswer {
  id: string;
  config: { rules?: { condition: string }[]; owner?: string };
}

function caller(url: string, session: Session) {
  return <T>(method: string, path: string, body?: unknown) =>
    api<T>(url, session, method, path, body);
}

const rule = (condition: string) => ({
  condition,
  actions: [{ type: 'emit', target: 'approved' }],
});

async function ruleAgent(call: ReturnType<typeof caller>): Promise<AgentAnswer> {
  return call<AgentAnswer>('POST', '/agents', {
    name: 'Approver',
    description: 'Approves large payments',
    inputTopic: 'payments',
    outputTopic: 'approved',
    engineType: 'rule-based',
    config: { rules: [rule('amount > 100')], stopOnFirstMatch: true, owner: 'finance' },
  });
}

async function conditions(call: ReturnType<typeof caller>, id: string): Promise<string[]> {
  const agent = await call<AgentAnswer>('GET', `/agents/${encodeURIComponent(id)}`);
  return (agent.config.rules ?? []).map((entry) => entry.condition);
}

test('a rule agent edited inline gets a revision whose diff shows the change, and rolls back', async ({
  page,
  orvex,
}) => {
  const session = await registerAdmin(orvex);
  const call = caller(orvex.url, session);
  const agent = await ruleAgent(call);
  await storeSession(page, session);
  await page.goto(`${orvex.url}/agents/${encodeURIComponent(agent.id)}`);
  await expect(page.getByRole('heading', { name: 'Approver' })).toBeVisible();

  await page.getByRole('button', { name: 'Edit' }).click();
  const form = page.getByRole('form', { name: 'Edit agent' });
  await form.getByRole('button', { name: 'Edit JSON →' }).click();
  await form
    .getByLabel('Rules (JSON)')
    .fill(JSON.stringify({ stopOnFirstMatch: true, rules: [rule('amount > 500')] }));
  await form.getByRole('button', { name: 'Save' }).click();
  await expect(page.getByText('Agent saved')).toBeVisible();
  await expect.poll(() => conditions(call, agent.id)).toEqual(['amount > 500']);
  // The key the form does not show is still there.
  const saved = await call<AgentAnswer>('GET', `/agents/${encodeURIComponent(agent.id)}`);
  expect(saved.config.owner).toBe('finance');

  const versions = page.getByRole('region', { name: 'Version history' });
  const older = versions.getByRole('button', { name: /^Revision #/ }).last();
  await older.click();
  const change = versions.getByRole('row', { name: /config\.rules/ });
  await expect(change).toContainText('amount > 100');
  await expect(change).toContainText('amount > 500');

  await versions.getByRole('button', { name: 'Roll back to this revision' }).click();
  await page.getByRole('dialog').getByRole('button', { name: 'Confirm rollback' }).click();
  await expect.poll(() => conditions(call, agent.id)).toEqual(['amount > 100']);
  await expect(page.getByRole('region', { name: 'Configuration' })).toContainText('amount > 100');
});

test('a test run of a rule agent shows the action it would take, without publishing', async ({
  page,
  orvex,
}) => {
  const session = await registerAdmin(orvex);
  const call = caller(orvex.url, session);
  const agent = await ruleAgent(call);
  await storeSession(page, session);
  await page.goto(`${orvex.url}/agents/${encodeURIComponent(agent.id)}`);

  const card = page.getByRole('region', { name: 'Test run' });
  // The rule-based sample is an amount of 150, above the rule's threshold.
  await expect(card.getByLabel('Payload')).toHaveValue(/"amount": 150/);
  await card.getByRole('button', { name: 'Run test' }).click();
  const result = card.getByTestId('test-result');
  await expect(result).toContainText('1 planned action');
  await expect(result).toContainText('emit');
  await expect(result).toContainText('→ approved');

  await card.getByLabel('Payload').fill('{"amount": 20}');
  await card.getByRole('button', { name: 'Run test' }).click();
  // No rule matches: the engine explains why and plans nothing.
  await expect(result).not.toContainText('planned action');
  await expect(result).toContainText('Reasoning');
});
