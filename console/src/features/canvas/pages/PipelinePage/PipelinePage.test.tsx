import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { MemoryRouter, Route, Routes } from 'react-router';
import { beforeEach, describe, expect, it } from 'vitest';
import { useCanvasStore } from '../../components/useCanvasStore';
import { readAutosave, toAutosave, writeAutosave } from '../../model/autosave';
import { node } from '../../model/testGraph';
import { server } from '../../../../testing/server';
import { inOneHour, signIn } from '../../../../testing/session';
import PipelinePage from './PipelinePage';
import { renderWithProviders } from '../../../../testing/render';

const stored = { id: 'abcdef12-0000-4000-8000-000000000001', name: 'Orders', agentIds: ['x'] };

function serve(pipelines: object[] = [stored]): void {
  server.use(
    http.get('*/api/orvex/pipelines', () => HttpResponse.json({ pipelines })),
    http.get('*/api/orvex/agents', () =>
      HttpResponse.json([
        { id: 'ag-1', name: 'Fraud Check', engineType: 'llm', status: 'running' },
        { id: 'sys', name: 'orvex-chat', engineType: 'llm' },
      ]),
    ),
    http.get('*/api/orvex/workspace/packs', () =>
      HttpResponse.json({ error: 'absent' }, { status: 404 }),
    ),
    http.get('*/api/orvex/mcp/plugins', () =>
      HttpResponse.json({
        installed: [{ pluginId: 'github', displayName: 'GitHub', description: 'Issues' }],
      }),
    ),
    http.put('*/api/orvex/pipelines/draft', () => HttpResponse.json({ saved: true })),
  );
}

function visit(path = '/pipelines'): void {
  signIn(inOneHour());
  renderWithProviders(
    <MemoryRouter initialEntries={[path]}>
      <Routes>
        <Route path="/pipelines" element={<PipelinePage />} />
        <Route path="/pipelines/:id" element={<PipelinePage />} />
      </Routes>
    </MemoryRouter>,
  );
}

// jsdom has no layout observer; the canvas component only needs one to exist.
globalThis.ResizeObserver ??= class {
  observe(): void {}
  unobserve(): void {}
  disconnect(): void {}
};

beforeEach(() => useCanvasStore.getState().clearAll());

describe('PipelinePage', () => {
  it('offers the palette with the plugins and the user agents, and asks for a name on a fresh canvas', async () => {
    serve();
    visit();
    const dialog = await screen.findByRole('dialog', { name: 'New pipeline' });
    expect(screen.getByTestId('palette-source-kafka')).toHaveTextContent('Kafka Consumer');
    expect(await screen.findByTestId('palette-plugin-github')).toBeInTheDocument();
    // The palette sits behind the naming dialog, out of reach of assistive technology meanwhile.
    expect(screen.getByRole('link', { name: 'Focus with a pack →', hidden: true })).toHaveAttribute(
      'href',
      '/pipelines/workspace',
    );
    expect(screen.getByTestId('palette-existing-ag-1')).toBeInTheDocument();
    expect(screen.queryByTestId('palette-existing-sys')).toBeNull();

    const user = userEvent.setup();
    await user.type(within(dialog).getByLabelText('Name'), ' orders ');
    await user.click(within(dialog).getByRole('button', { name: 'Create' }));
    expect(within(dialog).getByRole('alert')).toHaveTextContent(
      'A pipeline with this name already exists',
    );
  });

  it('shows a card for a pipeline id that is not in the list', async () => {
    serve();
    visit('/pipelines/12345678-dead-beef-0000-000000000000');
    expect(await screen.findByText('Pipeline not found')).toBeInTheDocument();
    expect(
      screen.getByText(/with id 12345678… isn't in your current workspace/),
    ).toBeInTheDocument();
  });
});

describe('PipelinePage when the server does not answer', () => {
  it('shows the drawing, keeps saving it, says it retries, and recovers', async () => {
    let down = true;
    const drafts: unknown[] = [];
    serve();
    server.use(
      http.get('*/api/orvex/pipelines', () =>
        down
          ? HttpResponse.json({ error: 'database is locked' }, { status: 503 })
          : HttpResponse.json({ pipelines: [stored] }),
      ),
      http.put('*/api/orvex/pipelines/draft', async ({ request }) => {
        drafts.push(await request.json());
        return HttpResponse.json({ saved: true });
      }),
    );
    const meta = { loadedPipelineId: null, name: 'Orders draft', description: '' };
    writeAutosave('default', toAutosave([node('a', 'agent', 'Fraud')], [], meta));
    visit();

    const notice = await screen.findByTestId('read-retry-notice');
    expect(notice).toHaveTextContent('retrying');
    expect(notice).toHaveTextContent('database is locked');
    expect(useCanvasStore.getState().nodes.map((n) => n.data.label)).toEqual(['Fraud']);
    expect(screen.queryByRole('dialog', { name: 'New pipeline' })).toBeNull();

    const user = userEvent.setup();
    // An output is drawn at once (a palette agent would first go through the deploy wizard).
    await user.click(screen.getByRole('button', { name: 'Add Dashboard' }));
    const labels = (save: { nodes: { data: { label: string } }[] } | null) =>
      save?.nodes.map((n) => n.data.label);
    expect(labels(readAutosave('default'))).toEqual(['Fraud', 'Dashboard']);
    await waitFor(() => expect(drafts).toHaveLength(1), { timeout: 3000 });
    expect(drafts[0]).toMatchObject({ key: '__new__', name: 'Orders draft' });

    down = false;
    await user.click(within(notice).getByRole('button', { name: 'Retry now' }));
    await waitFor(() => expect(screen.queryByTestId('read-retry-notice')).toBeNull());
  });
});
