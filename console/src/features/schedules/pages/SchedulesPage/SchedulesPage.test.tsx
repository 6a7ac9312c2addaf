import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { MemoryRouter } from 'react-router';
import { describe, expect, it } from 'vitest';
import { server } from '../../../../testing/server';
import { inOneHour, signIn } from '../../../../testing/session';
import SchedulesPage from './SchedulesPage';
import { renderWithProviders } from '../../../../testing/render';

const base = {
  pipelineId: null,
  topic: 'orders',
  kind: 'DAILY',
  expression: '09:00',
  timezone: 'UTC',
  payload: null,
};

function serveList(list: object[]): string[] {
  const calls: string[] = [];
  server.use(
    http.get('*/api/orvex/schedules', () => {
      calls.push('GET');
      return HttpResponse.json({ schedules: list });
    }),
  );
  return calls;
}

function visit(): void {
  signIn(inOneHour());
  renderWithProviders(
    <MemoryRouter>
      <SchedulesPage />
    </MemoryRouter>,
  );
}

const names = (): string[] =>
  screen.getAllByTestId('schedule-row').map((r) => r.querySelector('td div')?.textContent ?? '');

describe('SchedulesPage', () => {
  it('orders active before paused, then by next run, and re-reads the list after a pause', async () => {
    const user = userEvent.setup();
    const calls = serveList([
      { ...base, id: 'p', name: 'Paused', status: 'paused', nextRunAt: null, createdAt: 1 },
      { ...base, id: 'l', name: 'Later', status: 'active', nextRunAt: 2_000_000, createdAt: 1 },
      { ...base, id: 's', name: 'Soon', status: 'active', nextRunAt: 1_000_000, createdAt: 2 },
    ]);
    const paused: string[] = [];
    server.use(
      http.post('*/api/orvex/schedules/:id/pause', ({ params }) => {
        paused.push(String(params.id));
        return HttpResponse.json({});
      }),
    );
    visit();
    expect(await screen.findByText('Soon')).toBeInTheDocument();
    expect(names()).toEqual(['Soon', 'Later', 'Paused']);
    const soon = screen.getAllByTestId('schedule-row')[0] as HTMLElement;
    expect(soon).toHaveTextContent('Daily at 09:00 UTC');
    expect(soon).toHaveTextContent('No pipeline');
    await user.click(within(soon).getByRole('button', { name: 'Pause' }));
    expect(paused).toEqual(['s']);
    await waitFor(() => expect(calls.length).toBe(2));
  });

  it('shows a failed action above the table and asks before deleting', async () => {
    const user = userEvent.setup();
    serveList([
      { ...base, id: 'a', name: 'Nightly', status: 'paused', nextRunAt: null, createdAt: 1 },
    ]);
    const deleted: string[] = [];
    server.use(
      http.post('*/api/orvex/schedules/:id/resume', () =>
        HttpResponse.json({ error: 'disk full' }, { status: 500 }),
      ),
      http.delete('*/api/orvex/schedules/:id', ({ params }) => {
        deleted.push(String(params.id));
        return new HttpResponse(null, { status: 204 });
      }),
    );
    visit();
    await user.click(await screen.findByRole('button', { name: 'Resume' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('HTTP 500: disk full');

    await user.click(screen.getByRole('button', { name: 'Delete' }));
    const dialog = screen.getByRole('dialog', { name: 'Delete schedule' });
    expect(dialog).toHaveTextContent(
      'Delete "Nightly"? This stops all future runs — it cannot be undone.',
    );
    expect(deleted).toEqual([]);
    await user.click(within(dialog).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(deleted).toEqual(['a']));
  });

  it('shows the empty state', async () => {
    serveList([]);
    visit();
    expect(await screen.findByText('No schedules yet')).toBeInTheDocument();
  });
});
