import type { Page } from '@playwright/test';
import { expect, registerAdmin, storeSession, test } from './fixtures';

const nodes = (page: Page) => page.locator('.react-flow__node');
const picker = (page: Page) => page.getByRole('dialog', { name: 'Choose connectors' });
const filter = (page: Page) => picker(page).getByLabel('Filter by name or description…');

/** Node id → its top-left corner in canvas units, read from the canvas's own transform. */
async function positions(page: Page): Promise<Record<string, [number, number]>> {
  return nodes(page).evaluateAll((els) =>
    Object.fromEntries(
      els.map((el) => {
        const match = /translate\(\s*([-\d.]+)px,\s*([-\d.]+)px\)/.exec(
          (el as HTMLElement).style.transform,
        );
        return [el.getAttribute('data-id') ?? '', [Number(match?.[1]), Number(match?.[2])]];
      }),
    ),
  );
}

async function openCanvas(page: Page, url: string): Promise<void> {
  await page.goto(`${url}/pipelines`);
  const naming = page.getByRole('dialog', { name: 'New pipeline' });
  await naming.getByLabel('Name').fill('Connector flow');
  await naming.getByRole('button', { name: 'Create' }).click();
  await expect(page.getByTestId('pipeline-title')).toHaveText('Connector flow');
  await page
    .getByRole('toolbar', { name: 'Canvas tools' })
    .getByRole('button', { name: 'Choose connectors' })
    .click();
  await expect(picker(page)).toBeVisible();
}

test('picks two sources and a sink from the live catalogue and stacks them in their columns', async ({
  page,
  orvex,
}) => {
  await storeSession(page, await registerAdmin(orvex));
  await openCanvas(page, orvex.url);

  await expect(picker(page).getByTestId('connector-sources-count')).toHaveText('9');
  await filter(page).fill('kafka');
  await expect(picker(page).getByTestId('connector-sources-count')).toHaveText('1/9');
  await expect(picker(page).getByTestId('connector-sinks-count')).toHaveText('1/9');
  await picker(page).getByTestId('connector-pick-source:kafka').check();
  // The filter reads descriptions too ("Receive emails as events"); the webhook source shows
  // the server's name, since the built-in one would only be the kind.
  await filter(page).fill('receive');
  await expect(picker(page).getByTestId('connector-sources-count')).toHaveText('2/9');
  await picker(page)
    .getByRole('checkbox', { name: /Webhook \(receive\)/ })
    .check();
  await filter(page).fill('');
  await picker(page).getByTestId('connector-pick-sink:webhook').check();
  await expect(picker(page).getByTestId('connector-pick-source:kafka')).toBeChecked();
  await picker(page).getByRole('button', { name: 'Add 3 selected' }).click();

  await expect(picker(page)).toBeHidden();
  await expect(
    page.getByText('3 connector(s) added — configure each from the canvas'),
  ).toBeVisible();
  await expect(nodes(page)).toHaveCount(3);
  const placed = await positions(page);
  const ids = Object.keys(placed);
  const stamp = /^source-(\d+)-0$/.exec(ids.find((id) => id.endsWith('-0')) ?? '')?.[1];
  expect(stamp).toBeDefined();
  expect(placed).toEqual({
    [`source-${stamp}-0`]: [80, 50],
    [`source-${stamp}-1`]: [80, 180],
    [`sink-${stamp}-2`]: [920, 50],
  });
  // Picks keep the catalogue's order: the webhook source comes before Kafka.
  await expect(page.locator(`.react-flow__node[data-id="source-${stamp}-0"]`)).toContainText(
    'Webhook (receive)',
  );
  await expect(page.locator(`.react-flow__node[data-id="source-${stamp}-1"]`)).toContainText(
    'Kafka Consumer',
  );
  await expect(page.locator(`.react-flow__node[data-id="sink-${stamp}-2"]`)).toContainText(
    'Webhook Out',
  );
});

test('falls back to the built-in catalogue when the server cannot answer, and picks still land', async ({
  page,
  orvex,
}) => {
  await storeSession(page, await registerAdmin(orvex));
  await page.route('**/api/orvex/connectors', (route) =>
    route.fulfill({ status: 500, contentType: 'application/json', body: '{"error":"down"}' }),
  );
  await openCanvas(page, orvex.url);

  await expect(picker(page).getByText(/Showing the UI's built-in catalog/)).toBeVisible();
  await expect(picker(page).getByRole('alert')).toHaveText('HTTP 500');
  await filter(page).fill('change data');
  await picker(page).getByTestId('connector-pick-source:cdc').check();
  await filter(page).fill('');
  await picker(page).getByTestId('connector-pick-sink:mongodb').check();
  await picker(page).getByRole('button', { name: 'Add 2 selected' }).click();

  await expect(nodes(page)).toHaveCount(2);
  await expect(nodes(page).filter({ hasText: 'Change Data Capture' })).toHaveCount(1);
  await expect(nodes(page).filter({ hasText: 'MongoDB Insert' })).toHaveCount(1);
  expect(Object.values(await positions(page)).sort()).toEqual([
    [80, 50],
    [920, 50],
  ]);
});
