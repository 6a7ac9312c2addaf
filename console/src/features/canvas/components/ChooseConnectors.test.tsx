import { act, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { beforeEach, describe, expect, it } from 'vitest';
import { useToastStore } from '../../../shared/toast/useToastStore';
import { server } from '../../../testing/server';
import { inOneHour, signIn } from '../../../testing/session';
import { ChooseConnectors } from './ChooseConnectors';
import { useCanvasStore } from './useCanvasStore';
import { useConnectorCatalog } from './useConnectorCatalog';
import { renderHookWithProviders, renderWithProviders } from '../../../testing/render';

const liveCatalog = {
  sources: [
    { subType: 'kafka', displayName: 'Kafka', beta: false, configFields: [] },
    { subType: 'webhook', displayName: 'Webhook (receive)', beta: false, configFields: [] },
    { subType: 'pulsar', displayName: 'Pulsar', beta: true, configFields: [] },
  ],
  sinks: [
    { subType: 'kafka', displayName: 'Kafka', beta: false, configFields: [] },
    { subType: 'dashboard', displayName: 'Live board', beta: false, configFields: [] },
  ],
};

function serveCatalog(answer: () => Response): void {
  server.use(http.get('*/api/orvex/connectors', answer));
}

async function openPicker(): Promise<ReturnType<typeof userEvent.setup>> {
  const user = userEvent.setup();
  renderWithProviders(<ChooseConnectors />);
  await user.click(screen.getByRole('button', { name: 'Choose connectors' }));
  return user;
}

const dialog = (): HTMLElement => screen.getByRole('dialog', { name: 'Choose connectors' });
const section = (name: string): HTMLElement => within(dialog()).getByRole('region', { name });

beforeEach(() => {
  signIn(inOneHour());
  useCanvasStore.getState().clearAll();
  useToastStore.setState({ toasts: [] });
});

describe('ChooseConnectors', () => {
  it('filters the live catalogue, and adds the picks as nodes in one undoable step', async () => {
    serveCatalog(() => HttpResponse.json(liveCatalog));
    useCanvasStore.getState().load(
      {
        nodes: [{ id: 'old', type: 'source', position: { x: 80, y: 200 }, data: { label: 'Old' } }],
        edges: [],
      },
      {},
    );
    const user = await openPicker();
    await within(dialog()).findByText('Kafka Consumer');
    expect(within(section('Sources')).getByText('3')).toBeInTheDocument();
    expect(within(section('Sources')).getByText('Beta')).toBeInTheDocument();
    expect(within(section('Sources')).getByText('source connector (pulsar)')).toBeInTheDocument();

    await user.type(within(dialog()).getByLabelText('Filter by name or description…'), 'kafka');
    expect(within(section('Sources')).getByText('1/3')).toBeInTheDocument();
    expect(within(section('Sinks')).getByText('1/2')).toBeInTheDocument();
    await user.click(screen.getByTestId('connector-pick-source:kafka'));
    await user.click(screen.getByTestId('connector-pick-sink:kafka'));

    await user.clear(within(dialog()).getByLabelText('Filter by name or description…'));
    await user.type(within(dialog()).getByLabelText('Filter by name or description…'), 'zzz');
    expect(within(section('Sinks')).getByText('Nothing matches “zzz”')).toBeInTheDocument();
    await user.clear(within(dialog()).getByLabelText('Filter by name or description…'));
    // A bare built-in name gives way to the server's.
    await user.click(within(section('Sinks')).getByRole('checkbox', { name: /Live board/ }));
    await user.click(within(dialog()).getByRole('button', { name: 'Add 3 selected' }));

    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    const added = useCanvasStore.getState().nodes.slice(1);
    expect(added.map((n) => [n.type, n.position, n.data.label, n.data.subLabel])).toEqual([
      ['source', { x: 80, y: 330 }, 'Kafka Consumer', 'kafka'],
      ['sink', { x: 920, y: 50 }, 'Kafka Producer', 'kafka'],
      ['sink', { x: 920, y: 180 }, 'Live board', 'dashboard'],
    ]);
    expect(added.map((n) => n.id.replace(/-\d+-/, '-T-'))).toEqual([
      'source-T-0',
      'sink-T-1',
      'sink-T-2',
    ]);
    const [toast] = useToastStore.getState().toasts;
    expect(toast).toMatchObject({
      message: '3 connector(s) added — configure each from the canvas',
      duration: 2500,
    });
    useCanvasStore.getState().undo();
    expect(useCanvasStore.getState().nodes.map((n) => n.id)).toEqual(['old']);
  });

  it.each([
    { status: 500, error: 'HTTP 500' },
    { status: 503, error: 'HTTP 503' },
    { status: 404, error: null },
    { status: 403, error: null },
  ])('falls back to the built-in catalogue on $status', async ({ status, error }) => {
    serveCatalog(() => HttpResponse.json({ error: 'nope' }, { status }));
    const user = await openPicker();
    expect(
      await within(dialog()).findByText(/Showing the UI's built-in catalog/),
    ).toBeInTheDocument();
    if (error) expect(within(dialog()).getByRole('alert')).toHaveTextContent(error);
    else expect(within(dialog()).queryByRole('alert')).not.toBeInTheDocument();
    await user.click(
      within(section('Sources')).getByRole('checkbox', { name: /Change Data Capture/ }),
    );
    await user.click(within(dialog()).getByRole('button', { name: 'Add 1 selected' }));
    expect(useCanvasStore.getState().nodes[0]?.data).toEqual({
      label: 'Change Data Capture',
      subLabel: 'cdc',
    });
  });

  it('says when the server has no connectors, and when one side has none', async () => {
    serveCatalog(() => HttpResponse.json({ sources: [], sinks: [] }));
    await openPicker();
    expect(
      await within(dialog()).findByText(/No connectors registered on this Orvex server/),
    ).toBeInTheDocument();
    expect(within(dialog()).getByRole('button', { name: 'Add 0 selected' })).toBeDisabled();
  });

  it('shows "None registered" for an empty side', async () => {
    serveCatalog(() => HttpResponse.json({ sources: liveCatalog.sources, sinks: [] }));
    await openPicker();
    expect(await within(section('Sinks')).findByText('None registered')).toBeInTheDocument();
  });
});

describe('useConnectorCatalog', () => {
  it('keeps only the newest load when an older one answers last', async () => {
    let release: () => void = () => {};
    const slow = new Promise<void>((resolve) => {
      release = resolve;
    });
    let calls = 0;
    server.use(
      http.get('*/api/orvex/connectors', async () => {
        calls += 1;
        if (calls === 1) {
          await slow;
          return HttpResponse.json({ error: 'late' }, { status: 500 });
        }
        return HttpResponse.json(liveCatalog);
      }),
    );
    const { result } = renderHookWithProviders(() => useConnectorCatalog());
    act(() => result.current.reload());
    await waitFor(() => expect(result.current.sources).toHaveLength(3));
    release();
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(result.current.usingStaticFallback).toBe(false);
    expect(result.current.error).toBeNull();
  });
});
