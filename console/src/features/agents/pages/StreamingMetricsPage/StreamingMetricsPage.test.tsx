import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { Route, Routes } from 'react-router';
import { describe, expect, it } from 'vitest';
import { renderWithProviders } from '../../../../testing/render';
import { server } from '../../../../testing/server';
import { inOneHour, signIn } from '../../../../testing/session';
import StreamingMetricsPage from './StreamingMetricsPage';

const snapshot = {
  agentName: 'Windows',
  source: 'streaming-collector',
  eventsPerMinute: 12,
  totalEventsInRange: 340,
  totalEventsAllTime: 2500000,
  trackedKeyCount: 3,
  fields: [
    {
      field: 'total',
      provenance: 'aggregation:sum',
      points: [{ sum: 0 }, { sum: 10 }],
      sumOverRange: 10,
      maxOverRange: 10,
      countOverRange: 2,
    },
    {
      field: 'idle',
      provenance: 'pass-through',
      points: [{ sum: 0 }],
      sumOverRange: 0,
      maxOverRange: 0,
      countOverRange: 0,
    },
  ],
  topKeys: [
    { key: 'eu', count: 200 },
    { key: 'us', count: 1 },
  ],
};

function open(engineType: string, answer: () => Response) {
  const ranges: string[] = [];
  server.use(
    http.get('*/api/orvex/agents', () =>
      HttpResponse.json([{ id: 'a1', name: 'Windows', engineType, status: 'running' }]),
    ),
    http.get('*/api/orvex/agents/a1/metrics', () =>
      HttpResponse.json({
        eventsInWindow: 5,
        eventsOutWindow: 4,
        inputTopic: 'in',
        outputTopic: 'out',
        lastActivityMs: 0,
        running: true,
      }),
    ),
    http.get('*/api/orvex/streaming/agents/a1/metrics', ({ request }) => {
      ranges.push(new URL(request.url).searchParams.get('range') ?? '');
      return answer();
    }),
  );
  signIn(inOneHour());
  renderWithProviders(
    <Routes>
      <Route path="/agents/:agentId/metrics" element={<StreamingMetricsPage />} />
    </Routes>,
    { route: '/agents/a1/metrics' },
  );
  return { ranges, user: userEvent.setup() };
}

describe('StreamingMetricsPage', () => {
  it('shows the tiles, source, field cards and top keys of the last hour', async () => {
    const { ranges } = open('streaming', () => HttpResponse.json(snapshot));
    expect(await screen.findByText('streaming collector')).toBeInTheDocument();
    expect(screen.getByRole('heading', { level: 1 })).toHaveTextContent('Streaming metrics');
    expect(ranges[0]).toBe('1h');
    expect(screen.getByText('Events / min (now)').nextSibling).toHaveTextContent('12');
    expect(screen.getByText('Events (all time)').nextSibling).toHaveTextContent('2.50M');
    const [total, idle] = screen.getAllByTestId('metric-field');
    expect(within(total as HTMLElement).getByRole('img', { name: 'Sum over time' })).toBeVisible();
    expect(total).toHaveTextContent('aggregation:sum — Computed by the window aggregation');
    expect(total).toHaveTextContent('max 10');
    expect(idle).toHaveTextContent('pass-through — Copied from the source event');
    expect(idle).toHaveTextContent('no activity in range');
    const keys = screen.getByRole('region', { name: 'Top keys' });
    const bars = keys.querySelectorAll<HTMLElement>('tbody div');
    expect([...bars].map((bar) => bar.style.width)).toEqual(['100%', '2%']);
    expect(screen.getByRole('region', { name: 'Activity snapshot' })).toBeInTheDocument();
  });

  it('asks for the chosen range', async () => {
    const { ranges, user } = open('stream', () => HttpResponse.json(snapshot));
    await screen.findByText('streaming collector');
    await user.selectOptions(screen.getByLabelText('Time range'), '24h');
    await waitFor(() => expect(ranges).toContain('24h'));
  });

  it('names the platform-events fallback and the empty field and key lists', async () => {
    open('streaming', () =>
      HttpResponse.json({ ...snapshot, source: 'platform', fields: [], topKeys: [] }),
    );
    expect(await screen.findByText('platform events')).toBeInTheDocument();
    expect(
      screen.getByText(/Numeric fields are sampled from the agent’s JSON output/),
    ).toBeVisible();
    expect(screen.getByText(/Keys come from keyBy partitions/)).toBeVisible();
  });

  it.each([
    [() => HttpResponse.json({}, { status: 404 }), /has not recorded any output/],
    [() => new HttpResponse(null, { status: 502 }), /Metrics fetch failed \(HTTP 502\)/],
    [() => HttpResponse.json({ error: 'collector down' }, { status: 500 }), /collector down/],
  ])('explains a failed read (%#)', async (answer, text) => {
    open('streaming', answer);
    expect(await screen.findByText(text)).toBeInTheDocument();
  });

  it('shows only the activity snapshot for an LLM agent', async () => {
    const { ranges } = open('llm', () => HttpResponse.json(snapshot));
    await waitFor(() =>
      expect(screen.getByRole('heading', { level: 1 })).toHaveTextContent('Agent metrics'),
    );
    expect(screen.getByRole('region', { name: 'Activity snapshot' })).toBeInTheDocument();
    expect(screen.queryByLabelText('Time range')).toBeNull();
    expect(ranges).toEqual([]);
  });
});
