import { screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { describe, expect, it } from 'vitest';
import { renderWithProviders } from '../../../../testing/render';
import { server } from '../../../../testing/server';
import { inOneHour, signIn } from '../../../../testing/session';
import PipelinesPage from './PipelinesPage';

function uuid(n: number): string {
  return `${n.toString(16).padStart(8, '0')}-aaaa-4bbb-8ccc-${n.toString().padStart(12, '0')}`;
}

function serve(answer: object, status = 200): void {
  server.use(http.get('*/api/orvex/pipelines', () => HttpResponse.json(answer, { status })));
}

function visit(): void {
  signIn(inOneHour());
  renderWithProviders(<PipelinesPage />, { route: '/' });
}

const mixed = [
  { id: 'ABCDEF12-0000-4000-8000-000000000001', name: 'Orders' },
  { id: uuid(2), name: 'Fraud', lifecycleState: 'RUNNING ', lastFailureReason: 'disk full' },
  { id: uuid(3), name: 'Future', lifecycleState: 'paused' },
  { id: uuid(4), name: 'Halted', lifecycleState: 'stopped', description: 'old' },
];

function rowNames(): string[] {
  const list = screen.getByRole('list', { name: 'Pipelines' });
  return within(list)
    .queryAllByRole('listitem')
    .map((li) => li.querySelector('span')?.textContent ?? '');
}

describe('PipelinesPage', () => {
  it('counts states, badges rows and filters by card and text', async () => {
    serve({ pipelines: mixed });
    visit();
    expect(await screen.findByText('Orders')).toBeInTheDocument();
    expect(screen.getByTestId('lifecycle-card-draft')).toHaveTextContent('Draft1');
    expect(screen.getByTestId('lifecycle-card-running')).toHaveTextContent('Running1');
    expect(screen.getByTestId('lifecycle-card-stopped')).toHaveTextContent('Stopped1');
    expect(screen.getByText('Unknown')).toBeInTheDocument();
    expect(screen.getByText('Last failure: disk full')).toBeInTheDocument();

    const user = userEvent.setup();
    await user.click(screen.getByTestId('lifecycle-card-running'));
    expect(rowNames()).toEqual(['Fraud']);
    await user.click(screen.getByTestId('lifecycle-card-running'));
    expect(rowNames()).toEqual(['Orders', 'Fraud', 'Future', 'Halted']);

    const filter = screen.getByRole('searchbox');
    await user.type(filter, ' abcdef ');
    expect(rowNames()).toEqual(['Orders']);
    await user.clear(filter);
    await user.type(filter, '4bbb-8ccc-000000000003');
    expect(rowNames()).toEqual(['Future']);
    await user.click(screen.getByTestId('lifecycle-card-draft'));
    expect(screen.getByText('No pipelines match the current filter.')).toBeInTheDocument();
  }, 30000);

  it('loads more in steps of 50', async () => {
    serve(Array.from({ length: 120 }, (_, i) => ({ id: uuid(i + 1), name: `P${i + 1}` })));
    visit();
    await screen.findByText('P1');
    const user = userEvent.setup();
    expect(rowNames()).toHaveLength(50);
    expect(screen.getByText('Showing 50 of 120')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Load more (50)' }));
    expect(rowNames()).toHaveLength(100);
    await user.click(screen.getByRole('button', { name: 'Load more (20)' }));
    expect(rowNames()).toHaveLength(120);
    expect(screen.queryByText(/Showing/)).toBeNull();
  }, 30000);

  it.each([
    [403, /pipeline\.read/],
    [500, /HTTP 500: boom/],
  ])('shows a %s failure and no empty text', async (status, message) => {
    serve({ error: 'boom' }, status);
    visit();
    expect(await screen.findByRole('alert')).toHaveTextContent(message);
    expect(screen.queryByText(/No pipelines yet/)).toBeNull();
  });

  it('offers one card per known state, in the order a pipeline moves through them', async () => {
    serve({ pipelines: [{ id: uuid(1), name: 'Odd', lifecycleState: 'paused' }] });
    visit();
    await screen.findByText('Odd');
    const cards = screen.getAllByTestId(/^lifecycle-card-/).map((card) => card.dataset.testid);
    expect(cards).toEqual(
      ['draft', 'deploying', 'running', 'stopping', 'stopped', 'failed'].map(
        (state) => `lifecycle-card-${state}`,
      ),
    );
  });

  it('says when there are no pipelines', async () => {
    serve({ pipelines: [] });
    visit();
    expect(await screen.findByText(/No pipelines yet/)).toBeInTheDocument();
  });
});
