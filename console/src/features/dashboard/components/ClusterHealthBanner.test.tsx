import { act, screen } from '@testing-library/react';
import { http, HttpResponse } from 'msw';
import { MemoryRouter } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { server } from '../../../testing/server';
import { inOneHour, signIn } from '../../../testing/session';
import { ClusterHealthBanner, CLUSTER_POLL_MS } from './ClusterHealthBanner';
import { renderWithProviders } from '../../../testing/render';

const healthy = {
  health: { level: 'GREEN', issues: [] },
  mesh: { nodeCount: 1, self: { nodeId: 'local' } },
  maxPeerEpochDrift: 0,
  streamingReplication: { totalConcurrentConflictCount: 0 },
};
const degraded = {
  health: { level: 'AMBER', issues: [{ message: 'peer n2 is behind' }] },
  mesh: { nodeCount: 3, self: { nodeId: 'n1' } },
  maxPeerEpochDrift: 2,
  streamingReplication: { totalConcurrentConflictCount: 5 },
};

/** Answers the topology reads in order; the last answer repeats. */
function answers(...replies: (object | number)[]): void {
  let call = 0;
  server.use(
    http.get('*/api/orvex/cluster/topology', () => {
      const reply = replies[Math.min(call++, replies.length - 1)] as object | number;
      return typeof reply === 'number'
        ? HttpResponse.json({ error: 'no' }, { status: reply })
        : HttpResponse.json(reply);
    }),
  );
}

async function nextPoll(): Promise<void> {
  await act(async () => {
    vi.advanceTimersByTime(CLUSTER_POLL_MS);
    await vi.waitFor(() => undefined);
  });
}

function renderBanner(): void {
  renderWithProviders(
    <MemoryRouter>
      <ClusterHealthBanner />
    </MemoryRouter>,
  );
}

beforeEach(() => {
  signIn(inOneHour());
  // Only the poll's timer is faked, so requests and promises run normally.
  vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] });
});
afterEach(() => vi.useRealTimers());

describe('ClusterHealthBanner', () => {
  it('shows level, nodes, primary, drift, conflicts and the first issue, linking to the cluster page', async () => {
    answers(degraded);
    renderBanner();
    const banner = await screen.findByTestId('cluster-health');
    expect(banner).toHaveTextContent(
      'AMBER3 nodes · primary=n1 · drift Δ2 · 5 concurrentpeer n2 is behind',
    );
    expect(banner).toHaveAttribute('href', '/settings/cluster');
  });

  it('writes one node in the singular and leaves out zero drift and conflicts', async () => {
    answers(healthy);
    renderBanner();
    expect(await screen.findByTestId('cluster-health')).toHaveTextContent(
      /^GREEN1 node · primary=local$/,
    );
  });

  // 401 is covered by the pure rule; here it would end the test's session.
  it.each([403, 404])('hides on %i and comes back when a later poll succeeds', async (status) => {
    answers(healthy, status, degraded);
    renderBanner();
    await screen.findByTestId('cluster-health');
    await nextPoll();
    await vi.waitFor(() => expect(screen.queryByTestId('cluster-health')).toBeNull());
    await nextPoll();
    expect(await screen.findByTestId('cluster-health')).toHaveTextContent('AMBER');
  });

  it('keeps the last snapshot when a poll fails with 500', async () => {
    let calls = 0;
    server.use(
      http.get('*/api/orvex/cluster/topology', () =>
        calls++ === 0
          ? HttpResponse.json(healthy)
          : HttpResponse.json({ error: 'boom' }, { status: 500 }),
      ),
    );
    renderBanner();
    await screen.findByTestId('cluster-health');
    await nextPoll();
    await vi.waitFor(() => expect(calls).toBe(2));
    expect(screen.getByTestId('cluster-health')).toHaveTextContent('GREEN');
  });

  it('shows nothing when the very first answer is 404', async () => {
    let calls = 0;
    server.use(
      http.get('*/api/orvex/cluster/topology', () => {
        calls++;
        return HttpResponse.json({ error: 'none' }, { status: 404 });
      }),
    );
    renderBanner();
    await vi.waitFor(() => expect(calls).toBe(1));
    expect(screen.queryByTestId('cluster-health')).toBeNull();
  });
});
