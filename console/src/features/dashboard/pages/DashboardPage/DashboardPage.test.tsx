import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import type { ReactElement } from 'react';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { server } from '../../../../testing/server';
import { inOneHour, signIn, userWithRoles } from '../../../../testing/session';
import { DashboardPage } from './DashboardPage';
import { renderWithProviders } from '../../../../testing/render';

function Where(): ReactElement {
  const location = useLocation();
  const state = location.state as { initialMessage?: string } | null;
  return (
    <output data-testid="where">{`${location.pathname}|${state?.initialMessage ?? ''}`}</output>
  );
}

function renderDashboard(): void {
  renderWithProviders(
    <MemoryRouter>
      <Routes>
        <Route path="/" element={<DashboardPage />} />
        <Route path="*" element={null} />
      </Routes>
      <Where />
    </MemoryRouter>,
  );
}

const agent = (id: string, status: string, extra: object = {}) => ({
  id,
  name: `Agent ${id}`,
  status,
  ...extra,
});

function serve({
  agents = [] as object[],
  events = [] as object[],
  stats = { activeAgents: 0, eventsToday: 0, notificationsSent: 0 } as object,
} = {}): void {
  server.use(
    http.get('*/api/orvex/agents', () => HttpResponse.json(agents)),
    http.get('*/api/orvex/events', () => HttpResponse.json({ events, topics: [] })),
    http.get('*/api/orvex/stats', () => HttpResponse.json(stats)),
    http.get('*/api/orvex/cluster/topology', () => HttpResponse.json({}, { status: 404 })),
    http.get('*/api/orvex/streaming/metrics', () => HttpResponse.json({ agents: [] })),
  );
}

function cardValue(name: string): string {
  return within(screen.getByRole('region', { name })).getByText(/^\d[\d,]*$/).textContent ?? '';
}

beforeEach(() => {
  signIn(inOneHour(), userWithRoles(['ADMIN'], 'ada'));
});
afterEach(() => vi.useRealTimers());

describe('DashboardPage', () => {
  it.each([
    [[], 'You have 0 agents configured, with 0 running.'],
    [[agent('1', 'running')], 'You have 1 agent configured, with 1 running.'],
    [
      [agent('1', 'RUNNING'), agent('2', 'stopped'), agent('3', 'error')],
      'You have 3 agents configured, with 1 running.',
    ],
  ])('sums up the agents: %j', async (agents, sentence) => {
    serve({ agents });
    renderDashboard();
    await waitFor(() => expect(screen.getByTestId('agent-summary')).toHaveTextContent(sentence));
  });

  it('greets by the local hour with the user name', async () => {
    vi.useFakeTimers({ toFake: ['Date'], now: new Date(2026, 4, 10, 19, 30) });
    serve();
    renderDashboard();
    expect(screen.getByRole('heading', { level: 1 })).toHaveTextContent('Good evening, ada');
  });

  it('fills the cards, falling back to the running count for active agents', async () => {
    serve({
      agents: [agent('1', 'running'), agent('2', 'running'), agent('3', 'stopped')],
      stats: { activeAgents: 0, eventsToday: 1234, notificationsSent: 7 },
    });
    renderDashboard();
    await waitFor(() => expect(cardValue('Pipelines')).toBe('3'));
    expect(cardValue('Active Agents')).toBe('2');
    expect(cardValue('Events Today')).toBe('1,234');
    expect(cardValue('Notifications Sent')).toBe('7');
  });

  it('lists the first 5 agents with descriptions and the first 8 events with View all', async () => {
    const agents = Array.from({ length: 6 }, (_, i) =>
      agent(String(i + 1), 'stopped', i === 0 ? { description: 'Checks orders' } : {}),
    );
    const events = Array.from({ length: 9 }, (_, i) => ({
      id: `e${i}`,
      agentName: `Agent ${i}`,
      message: `message ${i}`,
      type: 'agent_created',
      timestamp: new Date().toISOString(),
    }));
    serve({ agents, events });
    renderDashboard();
    const yours = screen.getByRole('region', { name: 'Your Agents' });
    await waitFor(() => expect(within(yours).getAllByRole('listitem')).toHaveLength(5));
    expect(within(yours).getByRole('link', { name: /Agent 1/ })).toHaveAttribute(
      'href',
      '/agents/1',
    );
    expect(within(yours).getByText('Checks orders')).toBeInTheDocument();
    expect(within(yours).getAllByText('No description')).toHaveLength(4);
    const activity = screen.getByRole('region', { name: 'Recent Activity' });
    expect(within(activity).getAllByRole('listitem')).toHaveLength(8);
    expect(within(activity).getByText('9 events')).toBeInTheDocument();
    expect(within(activity).getByRole('link', { name: 'View all' })).toHaveAttribute(
      'href',
      '/audit',
    );
    expect(within(activity).getAllByText('Just now')).toHaveLength(8);
  });

  it('shows the empty states without agents or events', async () => {
    serve();
    renderDashboard();
    expect(await screen.findByText('No agents yet')).toBeInTheDocument();
    expect(screen.getByRole('link', { name: 'Create Agent' })).toHaveAttribute('href', '/agents');
    expect(screen.getByText('No activity yet')).toBeInTheDocument();
    expect(screen.queryByRole('link', { name: 'View all' })).toHaveAttribute('href', '/agents');
  });

  it('reports any failed load once and loads all three again on Retry', async () => {
    let statsCalls = 0;
    serve({ agents: [agent('1', 'running')] });
    server.use(
      http.get('*/api/orvex/stats', () =>
        statsCalls++ === 0
          ? HttpResponse.json({ error: 'down' }, { status: 500 })
          : HttpResponse.json({ activeAgents: 9, eventsToday: 0, notificationsSent: 0 }),
      ),
    );
    renderDashboard();
    const alert = await screen.findByRole('alert');
    expect(alert).toHaveTextContent('Failed to load dashboard data. Please refresh.');
    // What did load is still shown.
    expect(cardValue('Pipelines')).toBe('1');
    await userEvent.setup().click(within(alert).getByRole('button', { name: 'Retry' }));
    await waitFor(() => expect(screen.queryByRole('alert')).toBeNull());
    expect(cardValue('Active Agents')).toBe('9');
    expect(statsCalls).toBe(2);
  });

  it('hands the trimmed quick-chat text to the chat page; Send waits for text', async () => {
    serve();
    renderDashboard();
    const user = userEvent.setup();
    const send = screen.getByRole('button', { name: 'Send' });
    expect(send).toBeDisabled();
    await user.type(screen.getByLabelText('Ask your agents anything...'), '   ');
    expect(send).toBeDisabled();
    await user.type(screen.getByLabelText('Ask your agents anything...'), 'status of orders  ');
    await user.click(send);
    expect(screen.getByTestId('where')).toHaveTextContent('/chat|status of orders');
  });
});
