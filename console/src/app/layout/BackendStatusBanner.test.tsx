import { act, screen } from '@testing-library/react';
import { http, HttpResponse } from 'msw';
import { MemoryRouter } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { App } from '../App';
import { server } from '../../testing/server';
import { renderWithProviders } from '../../testing/render';

type Answer = 'ok' | 'down' | 'error500';

function serve(answers: Answer[]): void {
  let index = 0;
  server.use(
    http.get('*/api/orvex/version', () => {
      const answer = answers[Math.min(index, answers.length - 1)];
      index += 1;
      if (answer === 'down') return HttpResponse.error();
      if (answer === 'error500') return HttpResponse.json({ error: 'boom' }, { status: 500 });
      return HttpResponse.json({ version: '2.7.9' });
    }),
  );
}

async function probes(count: number): Promise<void> {
  renderWithProviders(
    <MemoryRouter initialEntries={['/login']}>
      <App />
    </MemoryRouter>,
  );
  await act(() => vi.advanceTimersByTimeAsync(10));
  for (let i = 1; i < count; i += 1) await act(() => vi.advanceTimersByTimeAsync(30000));
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] });
});
afterEach(() => {
  vi.useRealTimers();
});

describe('reachability banner', () => {
  it.each([
    { answers: ['down'] as Answer[], probes: 1, shown: false },
    { answers: ['down', 'down'] as Answer[], probes: 2, shown: true },
    { answers: ['down', 'error500'] as Answer[], probes: 2, shown: false },
    { answers: ['down', 'ok', 'down'] as Answer[], probes: 3, shown: false },
    { answers: ['down', 'down', 'ok'] as Answer[], probes: 3, shown: false },
  ])('$answers → shown: $shown', async ({ answers, probes: count, shown }) => {
    serve(answers);
    await probes(count);
    const banner = screen.queryByRole('alert');
    if (shown) expect(banner).toHaveTextContent('Backend disconnected');
    else expect(banner).toBeNull();
  });
});
