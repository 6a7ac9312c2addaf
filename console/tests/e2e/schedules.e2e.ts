import { expect, registerAdmin, storeSession, test, type Session } from './fixtures';

interface TopicEvent {
  id: string;
  value: string;
}
interface Schedule {
  id: string;
  name: string;
  kind: string;
  expression: string;
  status: string;
  nextRunAt: number | null;
}

function client(url: string, session: Session) {
  return async <T>(
    method: string,
    path: string,
    body?: unknown,
  ): Promise<{ status: number; body: T }> => {
    const response = await fetch(`${url}/api/orvex${path}`, {
      method,
      headers: {
        Authorization: `Bearer ${session.accessToken}`,
        'Content-Type': 'application/json',
      },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await response.text();
    return { status: response.status, body: (text ? JSON.parse(text) : null) as T };
  };
}

test('a schedule made in the dialog fires at its time and publishes its payload to the topic', async ({
  page,
  orvex,
}) => {
  test.setTimeout(120_000);
  const session = await registerAdmin(orvex);
  const call = client(orvex.url, session);
  await storeSession(page, session);
  await page.goto(`${orvex.url}/schedules`);
  await expect(page.getByText('No schedules yet')).toBeVisible();

  await page.getByRole('button', { name: 'New schedule' }).click();
  const dialog = page.getByRole('dialog', { name: 'Schedule pipeline' });
  await dialog.getByLabel('Name', { exact: true }).fill('Heartbeat');
  await expect(dialog.getByRole('button', { name: 'Save' })).toBeDisabled();
  await expect(dialog.getByRole('alert')).toHaveText('Topic is required.');
  await dialog.getByLabel('Topic', { exact: true }).fill('beats');
  // The next whole minute on the browser's clock: at most a minute away.
  const at = await page.evaluate(() => {
    const d = new Date(Date.now() + 60_000);
    const pad = (n: number) => String(n).padStart(2, '0');
    return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}T${pad(d.getHours())}:${pad(d.getMinutes())}`;
  });
  await dialog.getByLabel('Date and time').fill(at);
  await expect(dialog.getByRole('radio', { name: 'Once' })).toBeChecked();
  await dialog.getByLabel('Payload (JSON, optional)').fill('{');
  await expect(dialog.getByRole('alert')).toHaveText('Payload must be valid JSON.');
  await dialog.getByLabel('Payload (JSON, optional)').fill('{"beat": 1}');
  await dialog.getByRole('button', { name: 'Save' }).click();
  await expect(dialog).toHaveCount(0);

  const row = page.getByTestId('schedule-row').filter({ hasText: 'Heartbeat' });
  await expect(row).toContainText('beats');
  await expect(row).toContainText(`Once at ${at.replace('T', ' ')}`);
  await expect(row).toContainText('Active');

  const stored = (await call<{ schedules: Schedule[] }>('GET', '/schedules')).body.schedules;
  expect(stored).toHaveLength(1);
  expect(stored[0]).toMatchObject({ name: 'Heartbeat', kind: 'ONCE', expression: at });

  await expect
    .poll(
      async () => {
        const answer = await call<{ events?: TopicEvent[] }>('GET', '/events/beats?limit=20');
        return (answer.body?.events ?? []).map((e) => e.value);
      },
      { timeout: 90_000, intervals: [1000] },
    )
    .toContain('{"beat": 1}');
  // After its one run the schedule has nothing left to run.
  await page.reload();
  await expect(page.getByTestId('schedule-row').filter({ hasText: 'Heartbeat' })).toContainText(
    '—',
  );
});

test('a pipeline schedule fills the monitor timeline; pausing it from the page stops it', async ({
  page,
  orvex,
}) => {
  const session = await registerAdmin(orvex);
  const call = client(orvex.url, session);
  const pipeline = (
    await call<{ id: string }>('POST', '/pipelines', {
      name: 'Pulse',
      nodes: [
        { id: 'in', type: 'source', label: 'Timer', x: 0, y: 0 },
        { id: 'llm', type: 'agent', label: 'Summarise', engine: 'llm', x: 200, y: 0 },
      ],
      edges: [{ id: 'e', source: 'in', target: 'llm' }],
      topics: ['pulse'],
    })
  ).body;
  const created = await call<Schedule>('POST', '/schedules', {
    name: 'Every two seconds',
    pipelineId: pipeline.id,
    topic: 'pulse',
    kind: 'INTERVAL',
    expression: 'every 2 seconds',
    timezone: 'UTC',
    payload: '{"tick": true}',
  });
  expect(created.status).toBe(201);
  await expect
    .poll(async () => {
      const answer = await call<{ trajectories: unknown[] }>(
        'GET',
        `/pipeline-trajectories/${pipeline.id}?limit=200`,
      );
      return answer.body.trajectories.length;
    })
    .toBeGreaterThan(0);

  await storeSession(page, session);
  await page.goto(`${orvex.url}/schedules`);
  const row = page.getByTestId('schedule-row').filter({ hasText: 'Every two seconds' });
  await expect(row).toContainText(pipeline.id);
  await expect(row).toContainText('Every 2 seconds UTC');
  await row.getByRole('button', { name: 'Pause' }).click();
  await expect(row).toContainText('Paused');
  await expect(row.getByRole('button', { name: 'Resume' })).toBeVisible();
  const paused = (await call<{ schedules: Schedule[] }>('GET', '/schedules')).body.schedules[0];
  expect(paused).toMatchObject({ status: 'paused', nextRunAt: null });

  await page.goto(`${orvex.url}/pipelines/monitor`);
  const card = page.getByTestId('monitor-card').filter({ hasText: 'Pulse' });
  await expect(card.getByTestId('event-timeline')).toContainText('Event timeline');
  await card.getByTestId('event-timeline').getByRole('button').first().click();
  const inspector = card.getByTestId('trajectory-inspector');
  await expect(inspector).toContainText('2 hops');
  await expect(inspector).toContainText('Summarise');
  await expect(inspector).toContainText('{"tick": true}');

  await page.goto(`${orvex.url}/schedules`);
  await page.getByTestId('schedule-row').getByRole('button', { name: 'Delete' }).click();
  await page
    .getByRole('dialog', { name: 'Delete schedule' })
    .getByRole('button', { name: 'Delete' })
    .click();
  await expect(page.getByText('No schedules yet')).toBeVisible();
  expect((await call<{ schedules: Schedule[] }>('GET', '/schedules')).body.schedules).toEqual([]);
});
