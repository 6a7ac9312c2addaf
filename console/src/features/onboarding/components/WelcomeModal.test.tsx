import { act, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { delay, http, HttpResponse } from 'msw';
import type { ReactElement } from 'react';
import { MemoryRouter, useLocation } from 'react-router';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import {
  ONBOARDING_STORAGE_KEY,
  readOnboarding,
  resetOnboardingVisitForTests,
} from '../model/onboarding';
import { server } from '../../../testing/server';
import { inOneHour, signIn } from '../../../testing/session';
import { WelcomeModal } from './WelcomeModal';

function Where(): ReactElement {
  const location = useLocation();
  return <output data-testid="where">{`${location.pathname}${location.search}`}</output>;
}

function renderModal(): void {
  render(
    <MemoryRouter>
      <WelcomeModal />
      <Where />
    </MemoryRouter>,
  );
}

const dialog = (): HTMLElement | null => screen.queryByRole('dialog', { name: 'Welcome to Orvex' });
const tasks = () => readOnboarding().tasks;

beforeEach(() => {
  resetOnboardingVisitForTests();
  signIn(inOneHour());
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});

describe('WelcomeModal', () => {
  it.each([
    ['Try a template', '/pipelines/templates'],
    ['Read the User Guide', '/help/hello-world'],
  ])('"%s" answers the dialog and opens %s', async (choice, path) => {
    renderModal();
    await userEvent.setup().click(screen.getByRole('button', { name: new RegExp(choice) }));
    expect(dialog()).toBeNull();
    expect(screen.getByTestId('where')).toHaveTextContent(path);
    expect(tasks()).toEqual({ welcomed: true });
  });

  it.each([
    [
      'Skip',
      (user: ReturnType<typeof userEvent.setup>) =>
        user.click(screen.getByRole('button', { name: 'Skip' })),
    ],
    ['Escape', (user: ReturnType<typeof userEvent.setup>) => user.keyboard('{Escape}')],
  ])('%s answers the dialog and stays on the page', async (_label, answer) => {
    renderModal();
    await answer(userEvent.setup());
    expect(dialog()).toBeNull();
    expect(screen.getByTestId('where')).toHaveTextContent(/^\/$/);
    expect(tasks()).toEqual({ welcomed: true });
  });

  it('creates the first agent, marks it and opens its page; Escape meanwhile does nothing', async () => {
    let body: unknown = null;
    server.use(
      http.post('*/api/orvex/agents', async ({ request }) => {
        body = await request.json();
        await delay(150);
        return HttpResponse.json({ id: 'ag-7', name: 'My first agent' }, { status: 201 });
      }),
    );
    renderModal();
    const user = userEvent.setup();
    await user.click(screen.getByRole('button', { name: /Build my first agent/ }));
    await user.keyboard('{Escape}');
    expect(dialog()).not.toBeNull();
    expect(tasks()).toEqual({});
    await waitFor(() => expect(screen.getByTestId('where')).toHaveTextContent('/agents/ag-7'));
    expect(dialog()).toBeNull();
    expect(tasks()).toEqual({ welcomed: true, 'created.agent': true });
    expect(body).toEqual({
      name: 'My first agent',
      inputTopic: 'my-first-agent-input',
      outputTopic: 'my-first-agent-output',
      engineType: 'rule-based',
      config: { rules: [] },
    });
  });

  it.each([
    ['an answer without id', () => HttpResponse.json({ name: 'x' }), '/agents', true],
    [
      'a refusal',
      () => HttpResponse.json({ error: 'nope' }, { status: 500 }),
      '/agents?new=1',
      false,
    ],
  ])('after %s it opens %s', async (_label, reply, path, created) => {
    server.use(http.post('*/api/orvex/agents', reply));
    renderModal();
    await userEvent.setup().click(screen.getByRole('button', { name: /Build my first agent/ }));
    await waitFor(() => expect(screen.getByTestId('where')).toHaveTextContent(path));
    expect(dialog()).toBeNull();
    expect(tasks()).toEqual(
      created ? { welcomed: true, 'created.agent': true } : { welcomed: true },
    );
  });

  it('is not shown once answered, and closes when another tab answers it', async () => {
    renderModal();
    expect(dialog()).not.toBeNull();
    window.localStorage.setItem(
      ONBOARDING_STORAGE_KEY,
      JSON.stringify({ firstSeenAt: '2026-01-01T00:00:00.000Z', tasks: { welcomed: true } }),
    );
    act(() => {
      window.dispatchEvent(new StorageEvent('storage', { key: ONBOARDING_STORAGE_KEY }));
    });
    expect(dialog()).toBeNull();
  });

  it.each([
    ['throws on every call', ['getItem', 'setItem'] as const],
    ['is full', ['setItem'] as const],
  ])('closes for the rest of the visit when local storage %s', async (_label, failing) => {
    for (const method of failing)
      vi.spyOn(Storage.prototype, method).mockImplementation(() => {
        throw new DOMException('blocked', 'SecurityError');
      });
    const { unmount } = render(
      <MemoryRouter>
        <WelcomeModal />
      </MemoryRouter>,
    );
    await userEvent.setup().click(screen.getByRole('button', { name: 'Skip' }));
    expect(dialog()).toBeNull();
    unmount();
    renderModal();
    expect(dialog()).toBeNull();
  });
});
