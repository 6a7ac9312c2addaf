import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import type { ReactElement } from 'react';
import { Route, Routes, useLocation } from 'react-router';
import { describe, expect, it, vi } from 'vitest';
import { renderWithProviders } from '../../../../testing/render';
import { server } from '../../../../testing/server';
import { inOneHour, signIn } from '../../../../testing/session';
import type { AgentWizardProps } from '../../components/wizard/AgentWizard';
import { AgentsPage } from './AgentsPage';

// The wizard has its own tests; here only how the page opens it matters.
vi.mock('../../components/wizard/AgentWizard', () => ({
  AgentWizard: ({ open, agent }: AgentWizardProps) =>
    open ? (
      <div role="dialog">{agent ? `wizard: edit ${agent.name}` : 'wizard: create'}</div>
    ) : null,
}));

function agent(id: string, extra: Record<string, unknown> = {}): Record<string, unknown> {
  return { id, name: `Agent ${id}`, status: 'stopped', inputTopic: `${id}-in`, ...extra };
}

function Where(): ReactElement {
  const location = useLocation();
  return <output aria-label="address">{location.pathname + location.search}</output>;
}

function visit(list: unknown[], route = '/agents'): { requests: string[] } {
  const requests: string[] = [];
  let agents = list;
  server.use(
    http.get('*/api/orvex/agents', () => HttpResponse.json(agents)),
    http.get('*/api/orvex/stats', () => HttpResponse.json({})),
    http.all('*/api/orvex/agents/:id/:action', ({ request, params }) => {
      requests.push(`${request.method} ${String(params.id)} ${String(params.action)}`);
      if (params.action === 'stop') return HttpResponse.json({ status: 'stopped' });
      return HttpResponse.json({ error: 'nope' }, { status: 500 });
    }),
    http.delete('*/api/orvex/agents/:id', ({ params }) => {
      requests.push(`DELETE ${String(params.id)}`);
      agents = agents.filter((entry) => (entry as { id: string }).id !== params.id);
      return new HttpResponse(null, { status: 204 });
    }),
  );
  signIn(inOneHour());
  renderWithProviders(
    <>
      <Routes>
        <Route path="/agents" element={<AgentsPage />} />
        <Route path="/agents/:id" element={<p>detail page</p>} />
      </Routes>
      <Where />
    </>,
    { route },
  );
  return { requests };
}

function rowNames(): string[] {
  const table = screen.getByRole('table', { name: 'Agents' });
  return within(table)
    .getAllByRole('link')
    .filter((link) => link.getAttribute('href')?.startsWith('/agents/'))
    .map((link) => link.textContent ?? '');
}

function row(name: string): HTMLElement {
  const link = screen.getByRole('link', { name });
  return link.closest('tr') as HTMLElement;
}

describe('AgentsPage', () => {
  it('hides system agents, counts the rest and shows pages of ten', async () => {
    const many = Array.from({ length: 12 }, (_, index) =>
      agent(`a${String(index).padStart(2, '0')}`, {
        createdAt: `2026-01-${String(index + 1).padStart(2, '0')}`,
        status: index === 0 ? 'running' : 'stopped',
      }),
    );
    visit([
      ...many,
      agent('chat', { name: 'orvex-chat', status: 'running' }),
      agent('alert', { name: 'orvex-alert' }),
      agent('sys', { system: true }),
    ]);
    expect(await screen.findByText('12 total, 1 running')).toBeInTheDocument();
    expect(rowNames()).toHaveLength(10);
    expect(rowNames()[0]).toBe('Agent a11');
    expect(screen.getByText('Page 1 of 2')).toBeInTheDocument();

    const user = userEvent.setup();
    await user.click(screen.getByRole('button', { name: 'Next' }));
    expect(rowNames()).toEqual(['Agent a01', 'Agent a00']);
    expect(screen.getByLabelText('address')).toHaveTextContent('/agents?page=2');

    await user.type(screen.getByRole('searchbox'), 'a0');
    expect(screen.getByLabelText('address')).toHaveTextContent('/agents?q=a0');
    expect(rowNames()[0]).toBe('Agent a09');
    expect(screen.queryByText('orvex-chat')).not.toBeInTheDocument();
  });

  it('bulk stop sends one request for the one running agent and clears the selection', async () => {
    const { requests } = visit([
      agent('r', { status: 'running' }),
      agent('s'),
      agent('e', { status: 'paused' }),
    ]);
    const user = userEvent.setup();
    await user.click(await screen.findByRole('checkbox', { name: 'Select all agents' }));
    expect(screen.getByText('3 selected')).toBeInTheDocument();
    await user.click(within(screen.getByRole('toolbar')).getByRole('button', { name: 'Stop' }));
    await waitFor(() => expect(screen.queryByRole('toolbar')).not.toBeInTheDocument());
    expect(requests).toEqual(['POST r stop']);
  });

  it('marks the header checkbox indeterminate and drops agents that vanish', async () => {
    const { requests } = visit([agent('x'), agent('y')]);
    const user = userEvent.setup();
    await user.click(await screen.findByRole('checkbox', { name: 'Select Agent x' }));
    const all = screen.getByRole('checkbox', { name: 'Select all agents' }) as HTMLInputElement;
    expect(all.indeterminate).toBe(true);
    await user.click(within(row('Agent x')).getByRole('button', { name: 'Delete' }));
    expect(
      screen.getByText('Are you sure you want to delete "Agent x"? This action cannot be undone.'),
    ).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(rowNames()).toEqual(['Agent y']));
    expect(requests).toEqual(['DELETE x']);
    expect(screen.queryByRole('toolbar')).not.toBeInTheDocument();
    expect(all.indeterminate).toBe(false);
  });

  it('keeps a row as it was when its start fails', async () => {
    const { requests } = visit([agent('x')]);
    const user = userEvent.setup();
    await user.click(await screen.findByRole('button', { name: 'Start' }));
    await waitFor(() => expect(requests).toEqual(['POST x start']));
    await waitFor(() => expect(screen.getByRole('button', { name: 'Start' })).toBeEnabled());
    expect(within(row('Agent x')).getByText('Stopped')).toBeInTheDocument();
  });

  it('opens the wizard from new=1 once and takes the parameter out of the address', async () => {
    visit([agent('x')], '/agents?new=1&status=stopped');
    expect(await screen.findByRole('dialog')).toHaveTextContent('wizard: create');
    expect(screen.getByLabelText('address')).toHaveTextContent(/^\/agents\?status=stopped$/);
  });

  it('answers "/", "n" and Escape outside text fields', async () => {
    visit([agent('x'), agent('y')], '/agents?q=agent');
    const user = userEvent.setup();
    await user.click(await screen.findByRole('checkbox', { name: 'Select Agent x' }));
    (document.activeElement as HTMLElement).blur();
    await user.keyboard('{Escape}');
    expect(screen.queryByRole('toolbar')).not.toBeInTheDocument();
    expect(screen.getByRole('searchbox')).toHaveValue('agent');
    await user.keyboard('{Escape}');
    expect(screen.getByRole('searchbox')).toHaveValue('');

    await user.keyboard('/');
    expect(screen.getByRole('searchbox')).toHaveFocus();
    await user.keyboard('n');
    expect(screen.getByRole('searchbox')).toHaveValue('n');
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    (document.activeElement as HTMLElement).blur();
    await user.keyboard('n');
    expect(screen.getByRole('dialog')).toHaveTextContent('wizard: create');
  });

  it('edits a row in the wizard', async () => {
    visit([agent('x')]);
    const user = userEvent.setup();
    await user.click(await screen.findByRole('button', { name: 'Edit' }));
    expect(screen.getByRole('dialog')).toHaveTextContent('wizard: edit Agent x');
  });

  it('shows five placeholder rows of six cells while the first load runs', async () => {
    visit([]);
    server.use(http.get('*/api/orvex/agents', () => new Promise<Response>(() => undefined)));
    const rows = await screen.findAllByTestId('agent-skeleton-row');
    expect(rows.map((tr) => tr.querySelectorAll('td').length)).toEqual([6, 6, 6, 6, 6]);
  });

  it('goes to the clone once it is made', async () => {
    visit([agent('x')]);
    server.use(
      http.post('*/api/orvex/agents/x/clone', () =>
        HttpResponse.json({ id: 'c1', name: 'Agent x (copy)' }, { status: 201 }),
      ),
    );
    const user = userEvent.setup();
    await user.click(await screen.findByRole('button', { name: 'Clone' }));
    const dialog = await screen.findByRole('dialog', { name: 'Clone agent' });
    await user.click(within(dialog).getByRole('button', { name: 'Clone' }));
    expect(await screen.findByText('detail page')).toBeInTheDocument();
    expect(screen.getByLabelText('address')).toHaveTextContent(/^\/agents\/c1$/);
  });
});
