import { api, expect, registerAdmin, storeSession, test } from './fixtures';

interface Pipeline {
  id: string;
  lifecycleState: string;
}

const nodes = [
  { id: 'in', type: 'source', label: 'Webhook', x: 10, y: 10 },
  {
    id: 'llm',
    type: 'agent',
    label: 'Summarise',
    engine: 'llm',
    config: { temperature: 0.2 },
    x: 200,
    y: 10,
  },
];
const edges = [{ id: 'e1', source: 'in', target: 'llm' }];

test('the list counts and badges pipelines; the detail page compares a saved version with the live one', async ({
  page,
  orvex,
}) => {
  const session = await registerAdmin(orvex);
  const call = <T>(method: string, path: string, body?: unknown) =>
    api<T>(orvex.url, session, method, path, body);
  await call<Pipeline>('POST', '/pipelines', { name: 'Drafty', nodes: [], edges: [] });
  const live = await call<Pipeline>('POST', '/pipelines', {
    name: 'Orders',
    description: 'Order flow',
    nodes,
    edges,
  });
  // Every graph sent is deployed; each waits until the one before has settled.
  const running = () =>
    expect
      .poll(async () => (await call<Pipeline>('GET', `/pipelines/${live.id}`)).lifecycleState)
      .toBe('running');
  await running();
  // v2 changes a node's settings; v3 only moves a node.
  const changed = nodes.map((n) => (n.id === 'llm' ? { ...n, config: { temperature: 0.9 } } : n));
  await call('PUT', `/pipelines/${live.id}`, { nodes: changed, edges, versionNote: 'warmer' });
  await running();
  const moved = nodes.map((n) => (n.id === 'llm' ? { ...n, x: 400, y: 300 } : n));
  await call('PUT', `/pipelines/${live.id}`, { nodes: moved, edges, versionNote: 'moved' });
  await running();

  // v1 goes live last, so that the later versions are saved but not live.
  await call('POST', `/pipelines/${live.id}/versions/1/deploy`, {});
  await running();
  await storeSession(page, session);
  await page.goto(`${orvex.url}/pipelines/list`);
  await expect(page.getByTestId('lifecycle-card-draft')).toContainText('1');
  await expect(page.getByTestId('lifecycle-card-running')).toContainText('1');
  await expect(page.getByTestId('lifecycle-card-failed')).toContainText('0');
  const list = page.getByRole('list', { name: 'Pipelines' });
  await expect(list.getByRole('listitem')).toHaveCount(2);
  await expect(list.getByRole('listitem').filter({ hasText: 'Orders' })).toContainText('Running');
  await expect(list.getByRole('listitem').filter({ hasText: 'Drafty' })).toContainText('Draft');

  await page.getByTestId('lifecycle-card-running').click();
  await expect(list.getByRole('listitem')).toHaveCount(1);

  await list.getByText('Orders', { exact: true }).click();
  await expect(page).toHaveURL(new RegExp(`/pipelines/${live.id}/details$`));
  await expect(page.getByRole('heading', { name: 'Orders', level: 1 })).toBeVisible();
  await expect(page.getByText('Order flow')).toBeVisible();

  const v1 = page.getByTestId('version-1');
  await expect(v1).toContainText('live');
  await page.getByTestId('version-2').getByRole('button', { name: 'Compare' }).click();
  await expect(page.getByTestId('version-2')).toContainText(
    'Changes if you deploy v2 (vs live v1):',
  );
  await expect(page.getByTestId('version-2')).toContainText('Node modified: Summarise');

  await page.getByTestId('version-3').getByRole('button', { name: 'Compare' }).click();
  await expect(page.getByTestId('version-3')).toContainText(
    'No functional change — identical graph.',
  );
});
