import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { Route, Routes } from 'react-router';
import { describe, expect, it } from 'vitest';
import { renderWithProviders } from '../../../../testing/render';
import { server } from '../../../../testing/server';
import { inOneHour, signIn } from '../../../../testing/session';
import { AgentDetailPage } from './AgentDetailPage';

const router = {
  id: 'r1',
  name: 'Router',
  description: '',
  status: 'stopped',
  engineType: 'llm',
  inputTopic: 'orders',
  outputTopic: 'routed',
  createdAt: '2026-01-02T10:00:00Z',
  config: {
    instructions: 'Route orders',
    provider: 'ollama',
    monthlyBudget: 25,
    custom: { tier: 'gold' },
  },
};

interface Visit {
  puts: unknown[];
}

function visit(agents: unknown[], revisions: unknown[] = []): Visit {
  const puts: unknown[] = [];
  server.use(
    http.get('*/api/orvex/agents', () => HttpResponse.json(agents)),
    http.get('*/api/orvex/stats', () => HttpResponse.json({})),
    http.get('*/api/orvex/agents/:id/metrics', () =>
      HttpResponse.json({ eventsInWindow: 1500, eventsOutWindow: 12, running: false }),
    ),
    http.get('*/api/orvex/agents/:id/revisions', () => HttpResponse.json({ revisions })),
    http.get('*/api/orvex/audit', () => HttpResponse.json([])),
    http.get('*/api/orvex/pipelines', () => HttpResponse.json({ pipelines: [] })),
    http.get('*/api/orvex/events', () => HttpResponse.json({ topics: [] })),
    http.get('*/api/orvex/sources', () => HttpResponse.json({ webhookTopics: [] })),
    http.put('*/api/orvex/agents/:id', async ({ request }) => {
      const body = await request.json();
      puts.push(body);
      return HttpResponse.json({ ...router, ...(body as object) });
    }),
  );
  signIn(inOneHour());
  renderWithProviders(
    <Routes>
      <Route path="/agents/:id" element={<AgentDetailPage />} />
      <Route path="/agents" element={<p>agents list</p>} />
    </Routes>,
    { route: '/agents/r1' },
  );
  return { puts };
}

describe('AgentDetailPage', () => {
  it('an unknown id shows the way back and says the agent was not found', async () => {
    visit([{ ...router, id: 'other' }]);
    expect(await screen.findByText('Agent not found.')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('link', { name: 'Back to Agents' }));
    expect(await screen.findByText('agents list')).toBeInTheDocument();
  });

  it('a streaming agent links its state and metrics pages', async () => {
    visit([{ ...router, engineType: 'streaming', config: { operators: [] } }]);
    expect(await screen.findByRole('link', { name: 'Inspect State' })).toHaveAttribute(
      'href',
      '/agents/r1/state',
    );
    expect(screen.getByRole('link', { name: 'Streaming metrics' })).toHaveAttribute(
      'href',
      '/agents/r1/metrics',
    );
  });

  it('an LLM agent links neither the state nor the metrics page', async () => {
    visit([router]);
    expect(await screen.findByRole('link', { name: 'Chat' })).toBeInTheDocument();
    expect(screen.queryByRole('link', { name: 'Streaming metrics' })).not.toBeInTheDocument();
    expect(screen.queryByRole('link', { name: 'Inspect State' })).not.toBeInTheDocument();
  });

  it('an inline save sends the new instructions and keeps the settings the form does not show', async () => {
    const { puts } = visit([router]);
    await userEvent.click(await screen.findByRole('button', { name: 'Edit' }));
    const form = screen.getByRole('form', { name: 'Edit agent' });
    const instructions = within(form).getByLabelText('Instructions');
    await userEvent.clear(instructions);
    await userEvent.type(instructions, 'Route by region');
    await userEvent.click(within(form).getByRole('button', { name: 'Save' }));
    await waitFor(() => expect(puts).toHaveLength(1));
    expect(puts[0]).toEqual({
      name: 'Router',
      description: '',
      inputTopic: 'orders',
      outputTopic: 'routed',
      engineType: 'llm',
      config: {
        provider: 'ollama',
        monthlyBudget: 25,
        custom: { tier: 'gold' },
        instructions: 'Route by region',
        temperature: 0.7,
      },
    });
    // Back from editing, the sections show again.
    expect(await screen.findByRole('heading', { name: 'Configuration' })).toBeInTheDocument();
  });

  it('a refused save keeps the form open with the reason and sends nothing', async () => {
    const { puts } = visit([router]);
    await userEvent.click(await screen.findByRole('button', { name: 'Edit' }));
    const form = screen.getByRole('form', { name: 'Edit agent' });
    await userEvent.clear(within(form).getByLabelText('Instructions'));
    await userEvent.click(within(form).getByRole('button', { name: 'Save' }));
    expect(within(form).getByRole('alert')).toHaveTextContent(
      'Instructions are required for LLM agents.',
    );
    expect(puts).toEqual([]);
  });

  it('the health card and the revision diff read the server answers', async () => {
    const snapshot = {
      name: 'Router',
      description: '',
      engine: 'llm',
      inputTopic: 'orders',
      outputTopic: 'routed',
      config: { ...router.config, instructions: 'Old' },
    };
    visit(
      [router],
      [
        {
          revision: 2,
          note: 'tuned',
          createdAt: '2026-01-03T10:00:00Z',
          config: JSON.stringify(snapshot),
        },
      ],
    );
    expect(await screen.findByText('1.5K')).toBeInTheDocument();
    const versions = screen.getByRole('region', { name: 'Version history' });
    await userEvent.click(await within(versions).findByRole('button', { name: 'Revision #2' }));
    const row = within(versions).getByRole('row', { name: /config\.instructions/ });
    expect(row).toHaveTextContent('Old');
    expect(row).toHaveTextContent('Route orders');
  });
});
