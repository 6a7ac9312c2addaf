import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { Route, Routes, useLocation } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderWithProviders } from '../../../../testing/render';
import { server } from '../../../../testing/server';
import { inOneHour, signIn } from '../../../../testing/session';
import type { Agent } from '../../model/agentRecord';
import { DRAFT_KEY, defaultWizardState } from '../../model/wizardDraft';
import { AgentWizard } from './AgentWizard';

interface Reads {
  settings?: Record<string, unknown>;
  topics?: Record<string, unknown>;
  models?: Record<string, unknown>;
}

function serve({ settings = { general: {} }, topics = { topics: [] }, models = {} }: Reads = {}) {
  const sent: { method: string; url: string; body: unknown }[] = [];
  server.use(
    http.get('*/api/orvex/settings', () => HttpResponse.json(settings)),
    http.get('*/api/orvex/events', () => HttpResponse.json(topics)),
    http.get('*/api/orvex/ollama/models', () => HttpResponse.json(models)),
    http.get('*/api/orvex/pvsc/domains', () => HttpResponse.json({ domains: [] })),
    http.get('*/api/orvex/mcp/plugins', () => HttpResponse.json({ installed: [] })),
    http.get('*/api/orvex/agents', () => HttpResponse.json([])),
    http.post('*/api/orvex/agents', async ({ request }) => {
      const body = (await request.json()) as Record<string, unknown>;
      sent.push({ method: 'POST', url: request.url, body });
      return HttpResponse.json({ id: 'ag-1', status: 'stopped', ...body });
    }),
    http.put('*/api/orvex/agents/:id', async ({ request }) => {
      const body = (await request.json()) as Record<string, unknown>;
      sent.push({ method: 'PUT', url: request.url, body });
      return HttpResponse.json({ id: 'ag-9', ...body });
    }),
  );
  return sent;
}

function Where(): React.ReactElement {
  return <span data-testid="where">{useLocation().pathname}</span>;
}

function show(props: { agent?: Agent; onSaved?: (a: Agent) => void; onClose?: () => void } = {}) {
  renderWithProviders(
    <Routes>
      <Route
        path="*"
        element={
          <>
            <AgentWizard
              open
              agent={props.agent}
              onClose={props.onClose ?? (() => undefined)}
              onSaved={props.onSaved ?? (() => undefined)}
            />
            <Where />
          </>
        }
      />
    </Routes>,
    { route: '/agents' },
  );
  return userEvent.setup();
}

const next = () => screen.getByTestId('wizard-next');

beforeEach(() => signIn(inOneHour()));
afterEach(() => window.localStorage.clear());

describe('creating an agent', () => {
  it('walks the four steps, posts the derived topics and default rules, then goes to the agent', async () => {
    const sent = serve();
    const onSaved = vi.fn();
    const user = show({ onSaved });
    expect(next()).toBeDisabled();
    await user.type(screen.getByTestId('wizard-name'), 'Big Orders');
    await user.type(screen.getByTestId('wizard-data-source'), 'Incoming Orders!');
    expect(screen.getByTestId('wizard-topic-new')).toHaveTextContent('Incoming Orders!');
    await user.click(next());
    await user.click(next());
    expect(screen.getByTestId('rule-builder')).toBeInTheDocument();
    await user.click(next());
    expect(screen.getByTestId('wizard-review-input')).toHaveTextContent('incoming-orders');
    await user.click(screen.getByRole('button', { name: 'Create Agent' }));

    await waitFor(() => expect(onSaved).toHaveBeenCalled());
    expect(sent).toEqual([
      {
        method: 'POST',
        url: expect.stringMatching(/\/api\/orvex\/agents$/),
        body: {
          name: 'Big Orders',
          description: '',
          inputTopic: 'incoming-orders',
          outputTopic: 'incoming-orders-output',
          engineType: 'rule-based',
          config: {
            rules: [
              {
                condition: 'amount > 100',
                label: 'amount > 100',
                priority: 0,
                actions: [{ type: 'emit', target: '', data: { reason: 'emit' }, label: 'emit' }],
              },
            ],
            stopOnFirstMatch: true,
          },
        },
      },
    ]);
    await waitFor(() => expect(screen.getByTestId('where')).toHaveTextContent('/agents/ag-1'));
    expect(window.localStorage.getItem(DRAFT_KEY)).toBeNull();
  });

  it('shows the server refusal and stays open', async () => {
    serve();
    server.use(
      http.post('*/api/orvex/agents', () =>
        HttpResponse.json({ error: 'An agent named Big Orders exists' }, { status: 409 }),
      ),
    );
    const onSaved = vi.fn();
    const user = show({ onSaved });
    await user.type(screen.getByTestId('wizard-name'), 'Big Orders');
    await user.type(screen.getByTestId('wizard-data-source'), 'orders');
    for (let i = 0; i < 3; i++) await user.click(next());
    await user.click(screen.getByTestId('wizard-submit'));
    expect(await screen.findByRole('alert')).toHaveTextContent('An agent named Big Orders exists');
    expect(onSaved).not.toHaveBeenCalled();
  });

  it('marks a typed known topic as existing and lists topics by event count in existing mode', async () => {
    serve({
      topics: {
        topics: [
          { topic: 'few', eventCount: 2 },
          { topic: '__internal', eventCount: 50 },
          { topic: 'orvex.orders.to.fraud-check', eventCount: 9 },
        ],
      },
    });
    const user = show();
    await user.type(screen.getByTestId('wizard-data-source'), 'few');
    expect(await screen.findByTestId('wizard-topic-existing')).toBeInTheDocument();
    await user.click(screen.getByTestId('wizard-mode-existing'));
    const options = within(screen.getByTestId('wizard-existing-topic')).getAllByRole('option');
    expect(options.map((o) => o.textContent)).toEqual([
      'Choose a topic…',
      'orvex.orders.to.fraud-check (9 events)',
      'few (2 events)',
    ]);
  });

  it('has nothing to connect to before any topic exists', async () => {
    serve();
    const user = show();
    await user.click(screen.getByTestId('wizard-mode-existing'));
    expect(screen.getByTestId('wizard-existing-topic')).toBeDisabled();
    expect(screen.getByText('No topics yet — nothing to connect to.')).toBeInTheDocument();
    expect(next()).toBeDisabled();
  });

  it('fills the Document Reader preset for attachments', async () => {
    serve();
    const user = show();
    await user.click(screen.getByTestId('wizard-mode-attachments'));
    expect(screen.getByTestId('wizard-name')).toHaveValue('Document Reader');
    await user.click(next());
    expect(screen.getByTestId('wizard-engine-llm')).toHaveAttribute('aria-checked', 'true');
  });
});

describe('LLM provider fill', () => {
  it.each([
    [
      'installed local models win',
      { installed: [{ name: 'llama3:8b' }, { name: 'phi3' }] },
      { general: {}, llm: { provider: 'openai', model: 'gpt-4o' } },
      'ollama',
      'llama3:8b',
    ],
    [
      'without them the global settings fill the blanks',
      { installed: [] },
      { general: {}, llm: { provider: 'anthropic', model: 'claude-haiku-4-5-20251001' } },
      'anthropic',
      'claude-haiku-4-5-20251001',
    ],
  ])('%s', async (_, models, settings, provider, model) => {
    serve({ models, settings });
    const user = show();
    await user.type(screen.getByTestId('wizard-name'), 'Reader');
    await user.type(screen.getByTestId('wizard-data-source'), 'docs');
    await user.click(next());
    await user.click(screen.getByTestId('wizard-engine-llm'));
    await user.click(next());
    await waitFor(() => expect(screen.getByTestId('wizard-llm-provider')).toHaveValue(provider));
    expect(screen.getByTestId('wizard-llm-model')).toHaveValue(model);
    expect(next()).toBeDisabled();
    await user.type(screen.getByTestId('wizard-llm-instructions'), 'Summarise');
    expect(next()).toBeEnabled();
  });
});

describe('guardian consensus', () => {
  it('is offered only with advanced configuration and then needs a domain', async () => {
    const sent = serve({ settings: { general: { advancedConfiguration: true } } });
    server.use(
      http.get('*/api/orvex/pvsc/domains', () =>
        HttpResponse.json({
          domains: [
            { key: 'retail', displayName: 'Retail', pvscRole: 'standard', subDomains: [] },
            { key: 'hr', displayName: 'HR', pvscRole: 'excluded', subDomains: [] },
          ],
        }),
      ),
    );
    const user = show();
    await user.type(screen.getByTestId('wizard-name'), 'Checker');
    await user.type(screen.getByTestId('wizard-data-source'), 'orders');
    await user.click(next());
    await user.click(next());
    await user.click(await screen.findByTestId('wizard-pvsc'));
    expect(next()).toBeDisabled();
    const domainKeys = () =>
      [...document.querySelectorAll('#agent-wizard-domains option')].map((o) =>
        o.getAttribute('value'),
      );
    await waitFor(() => expect(domainKeys()).toEqual(['retail']));
    await user.type(screen.getByTestId('wizard-domain'), 'retail');
    await user.type(screen.getByTestId('wizard-subdomain'), 'eu');
    await user.click(next());
    expect(screen.getByTestId('wizard-review-output')).toHaveTextContent('orders-output');
    await user.click(screen.getByTestId('wizard-submit'));
    await waitFor(() => expect(sent).toHaveLength(1));
    expect(sent[0]?.body).toMatchObject({
      config: { pvscEnabled: true, domain: 'retail', subDomain: 'eu' },
    });
  });

  it('is hidden without advanced configuration, where an LLM agent is checked in its own domain', async () => {
    const sent = serve({ models: { installed: [{ name: 'phi3' }] } });
    const user = show();
    await user.type(screen.getByTestId('wizard-name'), 'Mail Sorter');
    await user.type(screen.getByTestId('wizard-data-source'), 'mail');
    await user.click(next());
    await user.click(screen.getByTestId('wizard-engine-llm'));
    await user.click(next());
    expect(screen.queryByTestId('wizard-pvsc')).toBeNull();
    await user.type(screen.getByTestId('wizard-llm-instructions'), 'Sort mail.');
    await waitFor(() => expect(screen.getByTestId('wizard-llm-model')).toHaveValue('phi3'));
    await user.click(next());
    expect(screen.queryByTestId('wizard-review-output')).toBeNull();
    await user.click(screen.getByTestId('wizard-submit'));
    await waitFor(() => expect(sent).toHaveLength(1));
    expect(sent[0]?.body).toMatchObject({
      engineType: 'llm',
      config: {
        provider: 'ollama',
        model: 'phi3',
        systemPrompt: 'Sort mail.',
        pvscEnabled: true,
        domain: 'mail-sorter',
      },
    });
  });
});

describe('draft', () => {
  it('restores a recent draft with its banner, and Discard starts afresh', async () => {
    serve();
    window.localStorage.setItem(
      DRAFT_KEY,
      JSON.stringify({
        ...defaultWizardState(),
        name: 'Half done',
        savedAt: Date.now() - 3600_000,
      }),
    );
    const user = show();
    expect(screen.getByTestId('wizard-restored')).toHaveTextContent(
      'Restored from a previous session',
    );
    expect(screen.getByTestId('wizard-name')).toHaveValue('Half done');
    await user.click(screen.getByRole('button', { name: 'Discard' }));
    expect(screen.queryByTestId('wizard-restored')).toBeNull();
    expect(screen.getByTestId('wizard-name')).toHaveValue('');
    expect(window.localStorage.getItem(DRAFT_KEY)).toBeNull();
  });

  it('writes what is typed to the draft', async () => {
    serve();
    const user = show();
    await user.type(screen.getByTestId('wizard-name'), 'Fresh');
    expect(JSON.parse(window.localStorage.getItem(DRAFT_KEY) ?? '{}')).toMatchObject({
      name: 'Fresh',
      wizardStep: 1,
    });
  });
});

describe('editing', () => {
  const agent: Agent = {
    id: 'ag-9',
    name: 'Router',
    description: 'routes',
    status: 'stopped',
    engineType: 'mcp',
    inputTopic: 'Raw Input',
    outputTopic: '',
    createdAt: '',
    lastActive: null,
    system: false,
    config: { mcpServerUrl: 'http://127.0.0.1:9/mcp', pvscEnabled: true, domain: 'ops' },
  };

  it('prefills from the agent and puts it back unchanged apart from the edit', async () => {
    const sent = serve();
    const user = show({ agent });
    expect(screen.getByRole('dialog', { name: 'Edit Agent' })).toBeInTheDocument();
    await user.clear(screen.getByTestId('wizard-description'));
    await user.type(screen.getByTestId('wizard-description'), 'routes orders');
    for (let i = 0; i < 3; i++) await user.click(next());
    await user.click(screen.getByRole('button', { name: 'Save changes' }));
    await waitFor(() => expect(sent).toHaveLength(1));
    expect(sent[0]).toMatchObject({
      method: 'PUT',
      url: expect.stringMatching(/\/api\/orvex\/agents\/ag-9$/),
      body: {
        name: 'Router',
        description: 'routes orders',
        inputTopic: 'Raw Input',
        outputTopic: '',
        engineType: 'mcp',
        config: { mcpServerUrl: 'http://127.0.0.1:9/mcp' },
      },
    });
    expect(window.localStorage.getItem(DRAFT_KEY)).toBeNull();
  });
});
