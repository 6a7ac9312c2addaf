import { screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { MemoryRouter, Route, Routes } from 'react-router';
import { afterEach, describe, expect, it } from 'vitest';
import { server } from '../../../../testing/server';
import { inOneHour, signIn } from '../../../../testing/session';
import { useToastStore } from '../../../../shared/toast/useToastStore';
import PipelineDetailPage from './PipelineDetailPage';
import { renderWithProviders } from '../../../../testing/render';

const ID = '0a1b2c3d-1111-4222-8333-444455556666';
const nodeA = { id: 'a', type: 'source', x: 1, y: 2 };
const nodeB = { id: 'b', type: 'agent', data: { label: 'Scorer', model: 'm1' } };
const graphs: Record<string, object> = {
  '1': { nodes: [nodeA, nodeB], edges: [{ source: 'a', target: 'b' }] },
  '2': { nodes: [{ ...nodeA, x: 300 }, nodeB], edges: [{ source: 'a', target: 'b' }] },
  '3': {
    nodes: [nodeA, { ...nodeB, data: { label: 'Scorer', model: 'm2' } }, { id: 'c' }],
    edges: [],
  },
};

afterEach(() => useToastStore.setState({ toasts: [] }));

function visit(path = `/pipelines/${ID}/details`): void {
  signIn(inOneHour());
  renderWithProviders(
    <MemoryRouter initialEntries={[path]}>
      <Routes>
        <Route path="/pipelines/:id/details" element={<PipelineDetailPage />} />
        <Route path="/pipelines/details" element={<PipelineDetailPage />} />
      </Routes>
    </MemoryRouter>,
  );
}

function servePipeline(deployStatus = 200): void {
  server.use(
    http.get(`*/api/orvex/pipelines/${ID}`, () =>
      HttpResponse.json({
        id: ID,
        name: 'Scoring',
        lifecycleState: 'running',
        agentIds: ['x', 'y'],
        nodes: [nodeA, nodeB],
        edges: [{}],
      }),
    ),
    http.get(`*/api/orvex/pipelines/${ID}/metrics`, () =>
      HttpResponse.json({ edges: { e1: { eventRate: 12.6, status: 'flowing' } }, nodes: {} }),
    ),
    http.get(`*/api/orvex/pipelines/${ID}/versions`, () =>
      HttpResponse.json({
        deployedVersion: 1,
        versions: [
          { version: 3, note: 'model bump', author: 'ada', createdAt: '2026-01-02T00:00:00Z' },
          { version: 2, note: '', createdAt: 'yesterday' },
          { version: 1, note: 'first', deployed: true },
        ],
      }),
    ),
    http.get(`*/api/orvex/pipelines/${ID}/versions/:v`, ({ params }) =>
      HttpResponse.json({ graph: graphs[String(params.v)] }),
    ),
    http.post(`*/api/orvex/pipelines/${ID}/versions/:v/deploy`, () =>
      HttpResponse.json({ error: 'nope' }, { status: deployStatus }),
    ),
  );
}

describe('PipelineDetailPage', () => {
  it('shows the pipeline, its counts and live rate', async () => {
    servePipeline();
    visit();
    expect(await screen.findByRole('heading', { name: 'Scoring' })).toBeInTheDocument();
    expect(screen.getByTestId('stat-Nodes')).toHaveTextContent('2');
    expect(screen.getByTestId('stat-Edges')).toHaveTextContent('1');
    expect(screen.getByTestId('stat-Agents')).toHaveTextContent('2');
    expect(await screen.findByText('13')).toBeInTheDocument();
    expect(screen.getByText('No description.')).toBeInTheDocument();
    expect(screen.getByText(/No agents —/)).toBeInTheDocument();
  });

  it('compares versions against the live one', async () => {
    servePipeline();
    visit();
    const user = userEvent.setup();
    const v2 = await screen.findByTestId('version-2');
    expect(within(screen.getByTestId('version-1')).getByText('live')).toBeInTheDocument();
    expect(within(screen.getByTestId('version-1')).queryByText('Compare')).toBeNull();
    await user.click(within(v2).getByRole('button', { name: 'Compare' }));
    expect(
      await within(v2).findByText('No functional change — identical graph.'),
    ).toBeInTheDocument();
    expect(within(v2).getByText('Changes if you deploy v2 (vs live v1):')).toBeInTheDocument();
    await user.click(within(v2).getByRole('button', { name: 'Compare' }));
    expect(within(v2).queryByTestId('version-diff')).toBeNull();

    const v3 = screen.getByTestId('version-3');
    await user.click(within(v3).getByRole('button', { name: 'Compare' }));
    const diff = await within(v3).findByTestId('version-diff');
    expect([...diff.querySelectorAll('li')].map((li) => li.textContent)).toEqual([
      'Node added: c',
      'Node modified: Scorer',
      'Connection removed: a → b',
    ]);
  }, 30000);

  it.each([
    [500, 'Deploy failed (HTTP 500)'],
    [200, 'Deployed version 2'],
  ])(
    'deploy answering %s toasts "%s"',
    async (status, toast) => {
      servePipeline(status);
      visit();
      const user = userEvent.setup();
      const v2 = await screen.findByTestId('version-2');
      await user.click(within(v2).getByRole('button', { name: 'Deploy' }));
      await screen.findByTestId('version-2');
      expect(useToastStore.getState().toasts.map((t) => t.message)).toContain(toast);
    },
    30000,
  );

  it.each([
    [404, 'Pipeline not found'],
    [403, /do not have permission to view this pipeline/],
    [500, /HTTP 500: boom/],
  ])('a %s answer shows its view', async (status, text) => {
    server.use(
      http.get(`*/api/orvex/pipelines/${ID}`, () =>
        HttpResponse.json({ error: 'boom' }, { status }),
      ),
    );
    visit();
    expect(await screen.findByText(text)).toBeInTheDocument();
  });

  it('a response without id is not found', async () => {
    server.use(http.get(`*/api/orvex/pipelines/${ID}`, () => HttpResponse.json({ name: 'x' })));
    visit();
    expect(await screen.findByText('Pipeline not found')).toBeInTheDocument();
    expect(screen.getByText(ID)).toBeInTheDocument();
  });

  it('without an id it is not found at once', () => {
    visit('/pipelines/details');
    expect(screen.getByText('Pipeline not found')).toBeInTheDocument();
    expect(screen.getByText('(none)')).toBeInTheDocument();
  });
});
