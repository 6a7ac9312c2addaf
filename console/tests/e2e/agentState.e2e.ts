import { api, expect, registerAdmin, storeSession, test, type Session } from './fixtures';

interface AgentAnswer {
  id: string;
}

interface ScanAnswer {
  count: number;
}

const operators = [
  { type: 'keyBy', field: 'region' },
  { type: 'window', spec: 'tumbling(10s)', aggregations: { n: 'count()' } },
];

// Event time: the last two events move the watermark past the first windows, which close; each
// region keeps one open window.
const events = [
  { region: 'eu', timestamp: 1_000 },
  { region: 'eu', timestamp: 2_000 },
  { region: 'us', timestamp: 3_000 },
  { region: 'eu', timestamp: 15_000 },
  { region: 'us', timestamp: 16_000 },
];

async function runningWindowAgent(url: string, session: Session): Promise<string> {
  const agent = await api<AgentAnswer>(url, session, 'POST', '/agents', {
    name: 'Orders per region',
    description: '',
    engineType: 'streaming',
    inputTopic: 'orders',
    outputTopic: 'orders-per-region',
    config: { operators },
  });
  const id = encodeURIComponent(agent.id);
  await api(url, session, 'POST', `/agents/${id}/start`);
  for (const value of events)
    await api(url, session, 'POST', '/events', {
      topic: 'orders',
      key: value.region,
      value: JSON.stringify(value),
    });
  const stored = async (): Promise<number> =>
    (await api<ScanAnswer>(url, session, 'GET', `/iq/agents/${id}/state/scan?limit=50`)).count;
  await expect.poll(stored, { timeout: 20_000 }).toBe(2);
  return agent.id;
}

test('the state of a window agent is grouped by its key', async ({ page, orvex }) => {
  test.setTimeout(90_000);
  const session = await registerAdmin(orvex);
  const id = await runningWindowAgent(orvex.url, session);
  await storeSession(page, session);
  await page.goto(`${orvex.url}/agents/${encodeURIComponent(id)}/state`);

  await expect(page.getByRole('heading', { level: 1 })).toContainText('State Inspector');
  const summary = page.getByRole('region', { name: 'Store summary' });
  await expect(summary.getByText('Total entries')).toBeVisible();
  const scan = page.getByRole('region', { name: 'Range scan' });
  await expect(scan.getByTestId('scan-counts')).toContainText('2 entries');

  const query = page.getByRole('region', { name: 'Filtered query' });
  await query.getByLabel('Group by').fill('key');
  await query.getByRole('button', { name: 'Run query' }).click();
  const result = query.getByTestId('query-result');
  await expect(result).toContainText('2 group(s) · 2 matched');
  await expect(result.getByRole('img', { name: 'Distribution — COUNT' })).toBeVisible();
  const groups = result.getByRole('row');
  await expect(groups).toHaveText(['GroupCount', 'eu1', 'us1'], { useInnerText: false });

  await query.getByLabel('Field of clause 1').fill('key');
  await query.getByLabel('Value of clause 1').fill('eu');
  await query.getByRole('button', { name: 'Run query' }).click();
  await expect(result).toContainText('1 group(s) · 1 matched');
  await expect(groups).toHaveText(['GroupCount', 'eu1'], { useInnerText: false });
});
