import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { ReactFlowProvider } from '@xyflow/react';
import { http, HttpResponse, type HttpHandler } from 'msw';
import { MemoryRouter } from 'react-router';
import { beforeEach, describe, expect, it } from 'vitest';
import type { Agent } from '../../agents/model/agentRecord';
import { node } from '../model/testGraph';
import { server } from '../../../testing/server';
import { inOneHour, signIn } from '../../../testing/session';
import { Palette } from './Palette';
import { useAgentDeploy } from './useAgentDeploy';
import { useCanvasStore } from './useCanvasStore';

const store = () => useCanvasStore.getState();

const userAgent: Agent = {
  id: 'ag-7',
  name: 'Fraud Check',
  description: '',
  status: 'stopped',
  engineType: 'rule-based',
  inputTopic: '',
  outputTopic: '',
  createdAt: '',
  lastActive: null,
  system: false,
  config: {},
};

function showPalette(
  agents: Agent[] = [],
  handlers: HttpHandler[] = [],
): ReturnType<typeof userEvent.setup> {
  server.use(
    ...handlers,
    http.get('*/api/orvex/workspace/packs', () => HttpResponse.json({}, { status: 404 })),
    http.get('*/api/orvex/mcp/plugins', () => HttpResponse.json({ installed: [] })),
  );
  render(
    <QueryClientProvider client={new QueryClient()}>
      <MemoryRouter>
        <ReactFlowProvider>
          <Palette agents={agents} />
        </ReactFlowProvider>
      </MemoryRouter>
    </QueryClientProvider>,
  );
  return userEvent.setup();
}

beforeEach(() => {
  signIn(inOneHour());
  store().clearAll();
  useAgentDeploy.getState().close();
});

describe('palette without a mouse', () => {
  it('adds an entry with Enter as one undo step, selected, where it overlaps no node', async () => {
    store().commit({ nodes: [{ ...node('old', 'agent'), selected: true }], edges: [] });
    const user = showPalette();
    const add = screen.getByRole('button', { name: 'Add Webhook (receive)' });
    expect(add).toHaveAccessibleDescription('Another service calls Orvex to push events');

    add.focus();
    await user.keyboard('{Enter}');
    expect(store().nodes).toHaveLength(2);
    const added = store().nodes[1]!;
    expect(added).toMatchObject({ type: 'source', data: { subLabel: 'webhook' }, selected: true });
    expect(store().nodes[0]!.selected).toBe(false);
    // The old node sits where the empty viewport's middle is, so the new one goes below it.
    expect(added.position.y).toBeGreaterThanOrEqual(80);

    store().undo();
    expect(store().nodes.map((n) => n.id)).toEqual(['old']);
  });

  it('stacks entries added one after another, and adds Space the same as Enter', async () => {
    const user = showPalette([userAgent]);
    screen.getByRole('button', { name: 'Add Fraud Check' }).focus();
    await user.keyboard('{Enter}');
    screen.getByRole('button', { name: 'Add Dashboard' }).focus();
    await user.keyboard(' ');
    const [agent, sink] = store().nodes;
    expect([agent?.type, sink?.type]).toEqual(['agent', 'sink']);
    expect(sink!.position.x).toBe(agent!.position.x);
    expect(sink!.position.y).toBeGreaterThan(agent!.position.y + 80);
    // The same wiring a drop makes: the output is fed by the agent as a suggestion.
    expect(store().edges.map((e) => [e.source, e.target])).toEqual([[agent!.id, sink!.id]]);
    expect(store().history.past).toHaveLength(2);
  });

  it('asks the deploy wizard for a new palette agent instead of drawing a node', async () => {
    const user = showPalette();
    screen.getByRole('button', { name: 'Add LLM Agent' }).focus();
    await user.keyboard('{Enter}');
    expect(store().nodes).toEqual([]);
    expect(useAgentDeploy.getState().pending).toMatchObject({ engine: 'llm', ontoId: null });
  });

  it('selects an agent of the user that is already on the canvas instead of adding it twice', async () => {
    const agent: Agent = {
      id: 'ag-1',
      name: 'Fraud Check',
      description: '',
      status: 'running',
      engineType: 'llm',
      inputTopic: '',
      outputTopic: '',
      createdAt: '',
      lastActive: null,
      system: false,
      config: {},
    };
    store().commit({ nodes: [node('ag-1', 'agent', 'Fraud Check')], edges: [] });
    const user = showPalette([agent]);
    await user.click(screen.getByRole('button', { name: 'Add Fraud Check' }));
    expect(store().nodes).toHaveLength(1);
    expect(store().nodes[0]!.selected).toBe(true);
    expect(store().inspectorId).toBe('ag-1');
  });
});

describe('palette list markup', () => {
  const installed = [
    { pluginId: 'github.issues', displayName: 'GitHub Issues', description: 'Issues' },
    { pluginId: 'slack', displayName: 'Slack', description: 'Messages' },
  ];

  function expectWellFormedLists(): void {
    const lists = screen.getAllByRole('list');
    for (const list of lists)
      for (const child of Array.from(list.children)) expect(child.tagName).toBe('LI');
    for (const entry of screen.getAllByRole('listitem'))
      expect(entry.parentElement?.tagName).toBe('UL');
  }

  it.each([
    [
      'flat',
      'Focus with a pack →',
      [http.get('*/api/orvex/workspace/packs', () => HttpResponse.json({ active: [] }))],
    ],
    [
      'grouped by active packs',
      'DevOps',
      [
        http.get('*/api/orvex/workspace/packs', () => HttpResponse.json({ active: ['devops'] })),
        http.get('*/api/orvex/templates/mcp-packs', () =>
          HttpResponse.json({
            packs: [{ id: 'devops', name: 'DevOps', plugins: [{ pluginId: 'github.issues' }] }],
          }),
        ),
      ],
    ],
  ])('holds only entries in its lists, with plugins %s', async (_, marker, handlers) => {
    const agent: Agent = {
      id: 'ag-1',
      name: 'Fraud Check',
      description: '',
      status: 'running',
      engineType: 'llm',
    } as Agent;
    showPalette(
      [agent],
      [...handlers, http.get('*/api/orvex/mcp/plugins', () => HttpResponse.json({ installed }))],
    );
    expect(await screen.findByTestId('palette-plugin-slack')).toBeInTheDocument();
    expect(screen.getByTestId('palette-existing-ag-1')).toBeInTheDocument();
    expect(screen.getByText(marker)).toBeInTheDocument();
    expectWellFormedLists();
  });
});
