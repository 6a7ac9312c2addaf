import { act, screen } from '@testing-library/react';
import { http, HttpResponse } from 'msw';
import { MemoryRouter } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { server } from '../../../testing/server';
import { inOneHour, signIn } from '../../../testing/session';
import { StreamingAgentsTile, STREAMING_POLL_MS } from './StreamingAgentsTile';
import { renderWithProviders } from '../../../testing/render';

const row = {
  agentId: 'a1',
  agentName: 'Fraud window',
  hotBytes: 2048,
  coldBytes: 0,
  snapshotLagMs: 120,
  lastRecoveryAt: null,
  shards: 4,
};

function answers(...replies: (object | number)[]): () => number {
  let call = 0;
  server.use(
    http.get('*/api/orvex/streaming/metrics', () => {
      const reply = replies[Math.min(call++, replies.length - 1)] as object | number;
      return typeof reply === 'number'
        ? HttpResponse.json({ error: 'metrics store offline' }, { status: reply })
        : HttpResponse.json(reply);
    }),
  );
  return () => call;
}

async function nextPoll(): Promise<void> {
  await act(async () => {
    vi.advanceTimersByTime(STREAMING_POLL_MS);
    await vi.waitFor(() => undefined);
  });
}

function renderTile(): void {
  renderWithProviders(
    <MemoryRouter>
      <StreamingAgentsTile />
    </MemoryRouter>,
  );
}

beforeEach(() => {
  signIn(inOneHour());
  vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] });
});
afterEach(() => vi.useRealTimers());

describe('StreamingAgentsTile', () => {
  it('fills the table and links to the streaming settings', async () => {
    answers({ agents: [row] });
    renderTile();
    const cells = await screen.findAllByRole('cell');
    expect(cells.map((cell) => cell.textContent)).toEqual([
      'Fraud window',
      '2.0 KB',
      '0 B',
      '120 ms',
      '—',
      '4',
    ]);
    expect(screen.getByRole('link', { name: 'Configure →' })).toHaveAttribute(
      'href',
      '/settings/streaming',
    );
  });

  it('stays hidden when the first answer is empty, and appears once agents publish', async () => {
    const calls = answers({ agents: [] }, { agents: [row] });
    renderTile();
    await vi.waitFor(() => expect(calls()).toBe(1));
    expect(screen.queryByRole('region')).toBeNull();
    await nextPoll();
    expect(await screen.findByText('Fraud window')).toBeInTheDocument();
  });

  it('shows the failure, then the empty text when the list empties after it', async () => {
    answers(500, { agents: [] });
    renderTile();
    expect(await screen.findByRole('alert')).toHaveTextContent('metrics store offline');
    await nextPoll();
    expect(
      await screen.findByText('No streaming agents are currently publishing metrics.'),
    ).toBeInTheDocument();
    expect(screen.queryByRole('alert')).toBeNull();
  });
});
