import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { Route, Routes } from 'react-router';
import { describe, expect, it } from 'vitest';
import { renderWithProviders } from '../../../../testing/render';
import { server } from '../../../../testing/server';
import { inOneHour, signIn } from '../../../../testing/session';
import AgentStateInspectorPage from './AgentStateInspectorPage';

const base = '*/api/orvex/iq/agents/w%201/state';

const summary = {
  agentId: 'w 1',
  queryable: true,
  backend: 'sqlite',
  totalSize: 1234,
  hotSize: 12,
  hotBytes: 2048,
  coldSize: 3,
  coldBytes: 500,
  lastCheckpointId: -1,
};

function open(
  queryAnswer: () => Response = () => HttpResponse.json({}),
  store: Record<string, unknown> = summary,
) {
  const bodies: unknown[] = [];
  const scans: string[] = [];
  server.use(
    http.get(base, () => HttpResponse.json(store)),
    http.get(`${base}/scan`, ({ request }) => {
      scans.push(new URL(request.url).search);
      return HttpResponse.json({
        count: 1,
        limitApplied: 50,
        truncated: true,
        entries: [{ key: 'eu', value: { count: 3 } }],
      });
    }),
    http.post(`${base}/query`, async ({ request }) => {
      bodies.push(await request.json());
      return queryAnswer();
    }),
    http.get(`${base}/value/:key`, ({ params }) =>
      params.key === 'eu'
        ? HttpResponse.json({ value: { count: 3 } })
        : HttpResponse.json({ error: 'no such key' }, { status: 404 }),
    ),
  );
  signIn(inOneHour());
  renderWithProviders(
    <Routes>
      <Route path="/agents/:agentId/state" element={<AgentStateInspectorPage />} />
    </Routes>,
    { route: '/agents/w%201/state' },
  );
  return { bodies, scans, user: userEvent.setup() };
}

const card = (name: string) => screen.getByRole('region', { name });

describe('AgentStateInspectorPage', () => {
  it('shows the summary with tiers and no checkpoint, and scans on entry', async () => {
    const { scans } = open();
    expect(screen.getByRole('heading', { level: 1 })).toHaveTextContent('State Inspector · w 1');
    const facts = card('Store summary');
    await within(facts).findByText('sqlite');
    expect(within(facts).getByText('1,234')).toBeInTheDocument();
    expect(within(facts).getByText('12 · 2.0 KB')).toBeInTheDocument();
    expect(within(facts).getByText('3 · 500 B')).toBeInTheDocument();
    expect(within(facts).getByText('—')).toBeInTheDocument();
    const scan = card('Range scan');
    await within(scan).findByText('eu');
    expect(within(scan).getByTestId('scan-counts')).toHaveTextContent(
      '1 entries · limit 50 (truncated — more available)',
    );
    expect(scans).toEqual(['?limit=50']);
  });

  it('scans the typed range', async () => {
    const { scans, user } = open();
    const scan = card('Range scan');
    await within(scan).findByText('eu');
    await user.type(within(scan).getByLabelText('Start (inclusive, optional)'), 'a');
    await user.type(within(scan).getByLabelText('End (exclusive, optional)'), 'm');
    await user.click(within(scan).getByRole('button', { name: 'Scan' }));
    await waitFor(() => expect(scans).toEqual(['?limit=50', '?limit=50&start=a&end=m']));
  });

  it('says so when the store is not queryable', async () => {
    open(undefined, { ...summary, queryable: false });
    await screen.findByText('This agent has no queryable state.');
    expect(screen.queryByText('Backend')).toBeNull();
  });

  it.each([
    ['eu', '"count": 3'],
    ['asia', 'Key not found.'],
  ])('looks up %s', async (key, shown) => {
    const { user } = open();
    const lookup = card('Point lookup');
    await user.type(within(lookup).getByRole('textbox', { name: 'Key' }), `${key}{Enter}`);
    expect(await within(lookup).findByText(shown, { exact: false })).toBeInTheDocument();
  });

  it('sends a grouped SUM query and draws its groups, marking a count fallback', async () => {
    const { bodies, user } = open(() =>
      HttpResponse.json({
        grouped: true,
        groups: [
          { groupKey: 'eu', count: 2, value: 40 },
          { groupKey: 'a-very-long-region-name', count: 5, value: null },
        ],
        matchedCount: 7,
        totalScanned: 9,
        truncated: false,
      }),
    );
    const query = card('Filtered query');
    await user.type(within(query).getByLabelText('Field of clause 1'), 'amount');
    await user.selectOptions(within(query).getByLabelText('Operator of clause 1'), 'gt');
    await user.type(within(query).getByLabelText('Value of clause 1'), '100');
    await user.type(within(query).getByLabelText('Group by'), 'region');
    await user.selectOptions(within(query).getByLabelText('Aggregate'), 'SUM');
    await user.click(within(query).getByRole('button', { name: 'Run query' }));
    expect(within(query).getByRole('alert')).toHaveTextContent(
      'aggregate=sum requires an aggregate field',
    );
    expect(bodies).toEqual([]);
    await user.type(within(query).getByLabelText('Aggregate field'), 'amount');
    await user.click(within(query).getByRole('button', { name: 'Run query' }));
    const result = await within(query).findByTestId('query-result');
    expect(bodies).toEqual([
      {
        limit: 50,
        filter: { field: 'amount', op: 'gt', value: 100 },
        groupBy: 'region',
        aggregate: 'sum',
        aggregateField: 'amount',
      },
    ]);
    expect(result).toHaveTextContent('2 group(s) · 7 matched');
    expect(within(result).getByRole('img', { name: 'Distribution — SUM(amount)' })).toBeVisible();
    expect(within(result).getByText('a-very-long…')).toBeInTheDocument();
    expect(within(result).getByText('5*')).toBeInTheDocument();
    expect(result).toHaveTextContent(
      '* Group had no numeric samples for SUM(amount) — bar shows row count instead.',
    );
    const rows = within(result).getAllByRole('row');
    expect(rows.map((row) => row.textContent)).toEqual([
      'GroupCountSUM(amount)',
      'eu240',
      'a-very-long-region-name5—',
    ]);
  });

  it('lists matching entries of an ungrouped query', async () => {
    const { bodies, user } = open(() =>
      HttpResponse.json({
        grouped: false,
        entries: [{ key: 'k1', value: 'plain' }],
        matchedCount: 1,
        totalScanned: 40,
        truncated: true,
      }),
    );
    const query = card('Filtered query');
    await user.click(within(query).getByRole('button', { name: 'Run query' }));
    const result = await within(query).findByTestId('query-result');
    expect(bodies).toEqual([{ limit: 50 }]);
    expect(result).toHaveTextContent('1 matched · 40 scanned (truncated — more available)');
    expect(within(result).getByText('plain')).toBeInTheDocument();
  });
});
