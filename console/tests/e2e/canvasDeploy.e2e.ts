import type { Page, Route } from '@playwright/test';
import { agentNodeId, finishDeployWizard } from './deployAgent';
import { api, expect, registerAdmin, storeSession, test, type Session } from './fixtures';

const canvas = (page: Page) => page.getByTestId('pipeline-canvas');
const tool = (page: Page, name: string) =>
  page.getByRole('toolbar', { name: 'Canvas tools' }).getByRole('button', { name, exact: true });
const nodes = (page: Page) => page.locator('.react-flow__node');
const edges = (page: Page) => page.locator('.react-flow__edge');
const nodeById = (page: Page, id: string) => page.locator(`.react-flow__node[data-id="${id}"]`);

interface StoredPipeline {
  id: string;
  name: string;
  lifecycleState: string;
  agentIds: string[];
  agents: { id: string; name: string }[];
  edges: { id?: string; source: string; target: string }[];
}

async function drop(page: Page, item: string, x: number, y: number): Promise<void> {
  await page.getByTestId(item).dragTo(canvas(page), { targetPosition: { x, y } });
}

async function startNamed(page: Page, name: string): Promise<void> {
  const dialog = page.getByRole('dialog', { name: 'New pipeline' });
  await dialog.getByLabel('Name').fill(name);
  await dialog.getByRole('button', { name: 'Create' }).click();
  await expect(page.getByTestId('pipeline-title')).toHaveText(name);
}

/** Waits until the view has stopped moving (the first node makes it fit, with an animation). */
async function viewAtRest(page: Page): Promise<void> {
  const where = async () => JSON.stringify(await nodes(page).first().boundingBox());
  let last = '';
  await expect
    .poll(async () => {
      const now = await where();
      const still = now === last;
      last = now;
      return still;
    })
    .toBe(true);
}

/** An agent, then a webhook source wired to it by click-to-connect; answers both node ids. */
async function drawSourceToAgent(page: Page): Promise<{ source: string; agent: string }> {
  await drop(page, 'palette-agent-llm', 420, 200);
  await finishDeployWizard(page, {
    name: 'LLM Agent',
    source: 'orders',
    instructions: 'Flag risky orders.',
  });
  // A drop during the fit lands where the view is about to move away from.
  await viewAtRest(page);
  await drop(page, 'palette-source-webhook', 120, 200);
  await expect(nodes(page)).toHaveCount(2);
  // The second node fits the view again; a click during that move lands on the pane.
  await viewAtRest(page);
  const ids = await nodes(page).evaluateAll((els) => els.map((el) => el.dataset.id ?? ''));
  const source = ids.find((id) => id.startsWith('source-'))!;
  const agent = await agentNodeId(page);
  // Click the source, see it waiting for a target, then click the agent. A click the busy page
  // takes while the view still moves lands on the pane and ends connect mode: start again.
  const waiting = nodeById(page, source).locator('.ring-indigo-400');
  await expect(async () => {
    if ((await edges(page).count()) > 0) return;
    if ((await waiting.count()) === 0) await nodeById(page, source).click();
    await expect(waiting).toHaveCount(1, { timeout: 2_000 });
    await nodeById(page, agent).click();
    await expect(edges(page)).toHaveCount(1, { timeout: 2_000 });
  }).toPass({ timeout: 20_000 });
  await expect(edges(page)).toHaveCount(1);
  return { source, agent };
}

async function pipelines(url: string, session: Session): Promise<StoredPipeline[]> {
  return (await api<{ pipelines: StoredPipeline[] }>(url, session, 'GET', '/pipelines')).pipelines;
}

test('a deploy the server fails marks its node; a redeploy that runs clears it and every edge reports', async ({
  page,
  orvex,
}) => {
  test.setTimeout(90_000);
  const session = await registerAdmin(orvex);
  await storeSession(page, session);
  await page.goto(`${orvex.url}/pipelines`);
  await startNamed(page, 'Orders flow');
  const { agent } = await drawSourceToAgent(page);

  // The first deploy reaches the server with one more edge, from the agent to a node that is not
  // drawn: the server stores it and fails the pipeline at the agent.
  let broken = false;
  await page.route(
    (url) => url.pathname === '/api/orvex/pipelines',
    async (route: Route) => {
      const request = route.request();
      if (broken || request.method() !== 'POST') return route.fallback();
      broken = true;
      const body = request.postDataJSON() as { edges: object[] };
      body.edges.push({ source: agent, target: 'ghost', topic: 'orvex.ghost' });
      return route.continue({ postData: JSON.stringify(body) });
    },
  );
  await tool(page, 'Deploy Pipeline').click();
  await expect(page.getByText('Deployed, but the pipeline failed to start:')).toBeVisible();
  await expect(page.getByText('Pipeline deployed', { exact: true })).toBeHidden();
  await expect
    .poll(async () => (await pipelines(orvex.url, session))[0]?.lifecycleState)
    .toBe('failed');
  const metrics = page.getByTestId('metrics-bar');
  await expect(nodeById(page, agent)).toContainText('error', { timeout: 15_000 });
  await expect(metrics.getByText('1 error', { exact: true })).toBeVisible();

  // Opened from the list, the stored pipeline comes without the edge that cannot be drawn (it
  // would go back with every deploy and fail it again); deploying that drawing runs.
  await page
    .getByTestId(/^pipeline-row-/)
    .getByRole('button', { name: /Orders flow/ })
    .click();
  await expect(edges(page)).toHaveCount(1);
  await tool(page, 'Deploy Pipeline').click();
  await expect(page.getByText('Pipeline deployed', { exact: true })).toBeVisible();
  await expect
    .poll(async () => (await pipelines(orvex.url, session))[0]?.lifecycleState)
    .toBe('running');
  await expect(nodeById(page, agent)).toContainText('running', { timeout: 15_000 });
  await expect(nodeById(page, agent)).not.toContainText('error');
  await expect(metrics.getByText('0 errors', { exact: true })).toBeVisible();
  // The drawn edge went to the server under the canvas's id, so its live metrics name it.
  const [stored] = await pipelines(orvex.url, session);
  const drawnId = await edges(page).first().getAttribute('data-id');
  expect(stored!.edges.map((e) => e.id)).toEqual([drawnId]);
  await expect(metrics).not.toContainText('edges reporting');
});

test('renaming an agent box and deploying again keeps one agent, renamed', async ({
  page,
  orvex,
}) => {
  test.setTimeout(90_000);
  const session = await registerAdmin(orvex);
  await storeSession(page, session);
  await page.goto(`${orvex.url}/pipelines`);
  await startNamed(page, 'Fraud flow');
  const { agent } = await drawSourceToAgent(page);

  await tool(page, 'Deploy Pipeline').click();
  const row = page.getByTestId(/^pipeline-row-/);
  await expect(row).toHaveCount(1);
  await expect(row).toContainText('1 agent(s)');
  const [first] = await pipelines(orvex.url, session);
  expect(first!.agents.map((a) => a.name)).toEqual(['LLM Agent']);

  await nodeById(page, agent).click();
  const inspector = page.getByRole('complementary', { name: 'Node' });
  await inspector.getByLabel('Name').fill('Fraud checker');
  await expect(nodeById(page, agent)).toContainText('Fraud checker');
  // Clicking the box also began a connection from it; empty space ends that.
  await canvas(page).click({ position: { x: 300, y: 400 } });
  await expect(
    page.getByText('Click a target node to connect, or click empty space to cancel'),
  ).toBeHidden();
  await tool(page, 'Deploy Pipeline').click();

  await expect
    .poll(async () => (await pipelines(orvex.url, session))[0]!.agents.map((a) => a.name))
    .toEqual(['Fraud checker']);
  const [second] = await pipelines(orvex.url, session);
  expect(second!.agentIds).toEqual(first!.agentIds);
  await expect(row).toContainText('1 agent(s)');
});

test('a canvas whose server reads fail keeps saving, and the drawing survives a reload', async ({
  page,
  orvex,
}) => {
  test.setTimeout(90_000);
  const session = await registerAdmin(orvex);
  await storeSession(page, session);
  let failing = true;
  await page.route(
    (url) => url.pathname === '/api/orvex/pipelines',
    async (route: Route) => {
      if (!failing || route.request().method() !== 'GET') return route.fallback();
      return route.fulfill({ status: 503, json: { error: 'database is locked' } });
    },
  );
  await page.goto(`${orvex.url}/pipelines`);
  const notice = page.getByTestId('read-retry-notice');
  await expect(notice).toContainText('retrying');
  await expect(notice).toContainText('database is locked');

  await startNamed(page, 'Offline flow');
  await drawSourceToAgent(page);
  // The server draft is kept too (sent once changes pause, or as the page goes away).
  await expect
    .poll(async () => {
      const draft = await api<{ exists: boolean; graph?: { nodes: unknown[] } }>(
        orvex.url,
        session,
        'GET',
        '/pipelines/draft?key=__new__',
      );
      return draft.graph?.nodes.length ?? 0;
    })
    .toBe(2);

  await page.reload();
  await expect(notice).toBeVisible();
  await expect(nodes(page)).toHaveCount(2);
  await expect(edges(page)).toHaveCount(1);
  await expect(page.getByTestId('pipeline-title')).toHaveText('Offline flow');

  // Once the server answers again, the next retry (its pause doubles, to 30 s) ends the notice.
  failing = false;
  await expect(notice).toBeHidden({ timeout: 35_000 });
  await expect(nodes(page)).toHaveCount(2);
});
