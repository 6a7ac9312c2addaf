import { readFile, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Locator, Page } from '@playwright/test';
import { agentNodeId, finishDeployWizard } from './deployAgent';
import { expect, registerAdmin, storeSession, test } from './fixtures';

const canvas = (page: Page) => page.getByTestId('pipeline-canvas');
const LLM_AGENT = { name: 'LLM Agent', source: 'orders', instructions: 'Flag risky orders.' };
const tool = (page: Page, name: string) =>
  page.getByRole('toolbar', { name: 'Canvas tools' }).getByRole('button', { name, exact: true });
const nodes = (page: Page) => page.locator('.react-flow__node');
const edges = (page: Page) => page.locator('.react-flow__edge');

async function drop(page: Page, item: string, x: number, y: number): Promise<void> {
  await page.getByTestId(item).dragTo(canvas(page), { targetPosition: { x, y } });
}

async function nodeX(page: Page, id: string): Promise<number> {
  const box = await page.locator(`.react-flow__node[data-id="${id}"]`).boundingBox();
  return box?.x ?? Number.NaN;
}

/** Presses Tab (or Shift+Tab) until the target has the focus. */
async function tabTo(page: Page, target: Locator, key = 'Tab', limit = 150): Promise<void> {
  for (let i = 0; i < limit; i++) {
    if (await target.evaluate((el) => el === document.activeElement)) return;
    await page.keyboard.press(key);
  }
  throw new Error(`${key} never reached ${target.toString()}`);
}

const focused = (target: Locator) => target.evaluate((el) => el === document.activeElement);

async function openLoadFile(page: Page, path: string): Promise<void> {
  await tool(page, 'Load').click();
  await page.getByTestId('load-file-input').setInputFiles(path);
}

test('draw, connect, undo, lay out, rename, deploy, reload, export and import a pipeline', async ({
  page,
  orvex,
}) => {
  test.setTimeout(120_000);
  const session = await registerAdmin(orvex);
  await storeSession(page, session);
  await page.goto(`${orvex.url}/pipelines`);

  // A fresh canvas asks for a name first.
  const dialog = page.getByRole('dialog', { name: 'New pipeline' });
  await dialog.getByLabel('Name').fill('Orders flow');
  await dialog.getByRole('button', { name: 'Create' }).click();
  await expect(page.getByTestId('pipeline-title')).toHaveText('Orders flow');

  // Agent first (nothing to pair with; the wizard creates it), then a source (sources get no
  // suggestion), then a sink (suggested from the agent).
  await drop(page, 'palette-agent-llm', 420, 200);
  await finishDeployWizard(page, LLM_AGENT);
  await drop(page, 'palette-source-webhook', 120, 200);
  await drop(page, 'palette-sink-dashboard', 720, 200);
  await expect(nodes(page)).toHaveCount(3);
  await expect(edges(page)).toHaveCount(1);

  // Click-to-connect: the source, then the agent.
  const ids = await nodes(page).evaluateAll((els) =>
    els.map((el) => el.getAttribute('data-id') ?? ''),
  );
  const source = ids.find((id) => id.startsWith('source-'))!;
  const agent = await agentNodeId(page);
  const sink = ids.find((id) => id.startsWith('sink-'))!;
  await page.locator(`.react-flow__node[data-id="${source}"]`).click();
  await expect(
    page.getByText('Click a target node to connect, or click empty space to cancel'),
  ).toBeVisible();
  await page.locator(`.react-flow__node[data-id="${agent}"]`).click();
  await expect(edges(page)).toHaveCount(2);
  await expect(page.getByText('webhook receive → llm agent')).toBeVisible();

  // A source straight to a sink is refused with its reason.
  await page.locator(`.react-flow__node[data-id="${source}"]`).click();
  await page.locator(`.react-flow__node[data-id="${sink}"]`).click();
  await expect(
    page.getByRole('alert').filter({ hasText: 'Connect source to an agent first' }),
  ).toBeVisible();

  await tool(page, 'Undo').click();
  await expect(edges(page)).toHaveCount(1);
  await tool(page, 'Redo').click();
  await expect(edges(page)).toHaveCount(2);

  // Auto-layout puts the chain in rank order: source, agent, sink from left to right.
  await tool(page, 'Auto Layout').click();
  await expect
    .poll(async () => (await nodeX(page, source)) < (await nodeX(page, agent)))
    .toBe(true);
  expect(await nodeX(page, agent)).toBeLessThan(await nodeX(page, sink));

  // Rename in place.
  await page.getByTestId('pipeline-title').click();
  await page.getByLabel('Pipeline name').fill('Orders flow v2');
  await page.getByLabel('Pipeline name').press('Enter');
  await expect(page.getByTestId('pipeline-title')).toHaveText('Orders flow v2');

  await tool(page, 'Deploy Pipeline').click();
  await expect(page.getByText('Pipeline deployed')).toBeVisible();
  await expect(page.getByTestId(/^pipeline-row-/)).toHaveCount(1);

  // The drawing survives a reload, and matches the live version.
  await page.reload();
  await expect(page.getByTestId('deploy-preview')).toContainText('in sync');
  await expect(nodes(page)).toHaveCount(3);
  await expect(edges(page)).toHaveCount(2);
  await expect(page.getByTestId('pipeline-title')).toHaveText('Orders flow v2');

  // Export, clear, and import the same file again.
  const download = page.waitForEvent('download');
  await tool(page, 'Export JSON').click();
  const file = await download;
  expect(file.suggestedFilename()).toMatch(/^orders-flow-v2-\d{4}-\d{2}-\d{2}\.json$/);
  const exported = join(tmpdir(), `canvas-e2e-${Date.now()}.json`);
  await file.saveAs(exported);
  const text = await readFile(exported, 'utf8');
  await tool(page, 'All Pipelines').click();
  await expect(nodes(page)).toHaveCount(0);
  await openLoadFile(page, exported);
  await expect(page.getByText('Loaded "Orders flow v2" onto the canvas')).toBeVisible();
  await expect(nodes(page)).toHaveCount(3);
  await expect(edges(page)).toHaveCount(2);
  const again = await nodes(page).evaluateAll((els) =>
    els.map((el) => el.getAttribute('data-id')).sort(),
  );
  expect(again).toEqual([...ids].sort());

  // A file of a newer format is refused.
  const newer = join(tmpdir(), `canvas-e2e-v2-${Date.now()}.json`);
  await writeFile(newer, JSON.stringify({ ...JSON.parse(text), schemaVersion: 2 }));
  await openLoadFile(page, newer);
  await expect(page.getByRole('dialog').getByRole('alert')).toHaveText(
    'Unsupported schemaVersion: 2',
  );

  // The agent box is a server agent, which "Edit Agent" opens.
  await page.keyboard.press('Escape');
  await page.locator(`.react-flow__node[data-id="${agent}"]`).click();
  await page.getByRole('button', { name: 'Edit Agent' }).click();
  await expect(page).toHaveURL(/\/agents\/[0-9a-f-]{36}$/);

  // An agent link into the canvas loads its pipeline and opens that box.
  const agentId = page.url().split('/').pop()!;
  await page.goto(`${orvex.url}/pipelines?focusAgent=${agentId}`);
  await expect(page).toHaveURL(/\/pipelines$/);
  await expect(page.getByRole('complementary', { name: 'Node' }).getByLabel('Name')).toHaveValue(
    'LLM Agent',
  );
});

test('a text file that starts like a YAML pipeline goes to the server import; a refusal is shown', async ({
  page,
  orvex,
}) => {
  const session = await registerAdmin(orvex);
  await storeSession(page, session);
  await page.goto(`${orvex.url}/pipelines`);
  await page
    .getByRole('dialog', { name: 'New pipeline' })
    .getByRole('button', { name: 'Close' })
    .first()
    .click();

  const yaml = [
    'orvexVersion: 1',
    'kind: "pipeline"',
    'metadata: {name: "Imported orders", description: ""}',
    'spec: {nodes: [{id: "in", type: "source", label: "Orders"}], edges: [], agentIds: ["a1", "a2"], topics: []}',
    '',
  ].join('\n');
  const good = join(tmpdir(), `canvas-e2e-pipe-${Date.now()}.txt`);
  await writeFile(good, yaml);
  await openLoadFile(page, good);
  await expect(page.getByText('Imported "Imported orders" — 2 agent(s) deployed')).toBeVisible();
  await expect(page.getByTestId(/^pipeline-row-/)).toHaveCount(1);

  const bad = join(tmpdir(), `canvas-e2e-bad-${Date.now()}.yaml`);
  await writeFile(bad, 'orvexVersion: 1\nkind: "agent"\n');
  await openLoadFile(page, bad);
  await expect(page.getByRole('dialog').getByRole('alert')).toContainText(
    'Server rejected the YAML pipeline:',
  );
});

test('a pipeline drawn with the keyboard alone; keys typed in a dialog leave the canvas alone', async ({
  page,
  orvex,
}) => {
  test.setTimeout(120_000);
  const session = await registerAdmin(orvex);
  await storeSession(page, session);
  await page.goto(`${orvex.url}/pipelines`);
  const dialog = page.getByRole('dialog', { name: 'New pipeline' });
  await dialog.getByLabel('Name').fill('Keyboard flow');
  await dialog.getByLabel('Name').press('Enter');
  await expect(page.getByTestId('pipeline-title')).toHaveText('Keyboard flow');

  // The agent first, so that the source added next gets no suggested edge to it; the deploy
  // wizard it opens is answered from the keyboard too.
  await tabTo(page, page.getByRole('button', { name: 'Add LLM Agent' }));
  await page.keyboard.press('Enter');
  const wizard = page.getByRole('dialog', { name: 'Deploy New Agent' });
  await expect(wizard.getByTestId('wizard-name')).toBeFocused();
  await page.keyboard.type(LLM_AGENT.name);
  await tabTo(page, wizard.getByTestId('wizard-data-source'), 'Tab', 10);
  await page.keyboard.type(LLM_AGENT.source);
  for (const field of ['Next', 'Next']) {
    await tabTo(page, wizard.getByRole('button', { name: field }), 'Tab', 30);
    await page.keyboard.press('Enter');
  }
  await tabTo(page, wizard.getByTestId('wizard-llm-instructions'), 'Shift+Tab', 40);
  await page.keyboard.type(LLM_AGENT.instructions);
  await tabTo(page, wizard.getByRole('button', { name: 'Next' }), 'Tab', 40);
  await page.keyboard.press('Enter');
  await tabTo(page, wizard.getByRole('button', { name: 'Create Agent' }), 'Tab', 10);
  await page.keyboard.press('Enter');
  await expect(wizard).toBeHidden();
  const agent = page.getByRole('group', { name: 'LLM Agent, agent' });
  await expect(agent).toBeFocused();
  await tabTo(page, page.getByRole('button', { name: 'Add Webhook (receive)' }), 'Shift+Tab');
  await page.keyboard.press('Enter');
  const source = page.getByRole('group', { name: 'Webhook (receive), source' });
  await expect(source).toBeFocused();
  await expect(nodes(page)).toHaveCount(2);
  await expect(edges(page)).toHaveCount(0);
  await expect(source).toHaveClass(/selected/);
  // The focused node shows its ring; the agent, no longer focused, does not.
  const box = (node: Locator) =>
    node.locator(':scope > div').evaluate((el) => getComputedStyle(el).outlineStyle);
  expect(await box(source)).toBe('solid');
  expect(await box(agent)).toBe('none');
  // Side by side in the middle of the view, not on top of each other.
  const [a, s] = [await agent.boundingBox(), await source.boundingBox()];
  expect(Math.abs(a!.y - s!.y) >= a!.height || Math.abs(a!.x - s!.x) >= a!.width).toBe(true);

  const said = page.getByTestId('canvas-announcement');
  await page.keyboard.press('c');
  await expect(said).toHaveText('Connecting from Webhook (receive): choose a target');
  await tabTo(page, agent, 'Shift+Tab', 10);
  await page.keyboard.press('Enter');
  await expect(edges(page)).toHaveCount(1);
  await expect(said).toHaveText('Connected Webhook (receive) to LLM Agent');
  await expect(page.getByText('webhook receive → llm agent')).toBeVisible();

  // Enter on a node that is not completing a connection opens it in the inspector.
  await page.keyboard.press('Enter');
  const inspector = page.getByRole('complementary', { name: 'Node' });
  await expect(inspector.getByLabel('Name')).toHaveValue('LLM Agent');
  expect(await focused(agent)).toBe(true);

  // One undo per added node and per connection.
  await page.keyboard.press('Control+z');
  await expect(edges(page)).toHaveCount(0);
  await page.keyboard.press('Control+y');
  await expect(edges(page)).toHaveCount(1);

  // With the agent selected behind it, Backspace, Delete and Ctrl+Z in the rename dialog edit
  // only the dialog.
  await tool(page, 'Edit details').click();
  const rename = page.getByRole('dialog', { name: 'Rename pipeline' });
  const name = rename.getByLabel('Name');
  await name.focus();
  await name.press('End');
  for (const key of ['Control+z', 'Backspace', 'Backspace', 'Delete']) await name.press(key);
  await expect(name).toHaveValue('Keyboard fl');
  await rename.getByRole('button', { name: 'Save' }).focus();
  for (const key of ['Control+z', 'Backspace', 'Delete']) await page.keyboard.press(key);
  await page.keyboard.press('Escape');
  await expect(rename).toBeHidden();
  await expect(nodes(page)).toHaveCount(2);
  await expect(edges(page)).toHaveCount(1);
  await expect(page.getByTestId('pipeline-title')).toHaveText('Keyboard flow');
});
