import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import i18n from 'i18next';
import { http, HttpResponse } from 'msw';
import { MemoryRouter } from 'react-router';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { completeOnboardingTask } from '../../features/onboarding/model/onboarding';
import { resetLiveStatusForTests } from '../../lib/live/liveStatus';
import { FakeEventSource, resetFakeTransports } from '../../testing/fakeTransports';
import { server } from '../../testing/server';
import { inOneHour, signIn } from '../../testing/session';
import { AppLayout } from './AppLayout';

// The menu and the welcome dialog load on demand. Their modules are loaded once before the tests
// (a cold transform takes seconds on a busy machine), so a test waits only for React to resolve
// the lazy component; the generous limits keep that deterministic under load.
const LAZY = { timeout: 5000 };
const DIALOG_TEST_TIMEOUT = 15_000;

beforeAll(async () => {
  await Promise.all([
    import('./MobileMenu'),
    import('../../features/onboarding/components/WelcomeModal'),
  ]);
}, 60_000);

function renderLayout(path = '/agents', { welcomed = true } = {}): ReturnType<typeof render> {
  signIn(inOneHour());
  if (welcomed) completeOnboardingTask('welcomed');
  return render(
    <QueryClientProvider
      client={new QueryClient({ defaultOptions: { queries: { retry: false } } })}
    >
      <MemoryRouter initialEntries={[path]}>
        <AppLayout>
          <p>page body</p>
        </AppLayout>
      </MemoryRouter>
    </QueryClientProvider>,
  );
}

beforeEach(() => {
  vi.stubGlobal('EventSource', FakeEventSource);
  resetFakeTransports();
  resetLiveStatusForTests();
  vi.spyOn(console, 'info').mockImplementation(() => undefined);
});

afterEach(async () => {
  vi.unstubAllGlobals();
  await i18n.changeLanguage('en');
});

describe('AppLayout', () => {
  it('remembers the collapse state', async () => {
    const user = userEvent.setup();
    renderLayout();
    await user.click(screen.getByRole('button', { name: 'Collapse sidebar' }));
    expect(window.localStorage.getItem('orvex.sidebar.collapsed')).toBe('1');
    await user.click(screen.getByRole('button', { name: 'Expand sidebar' }));
    expect(window.localStorage.getItem('orvex.sidebar.collapsed')).toBe('0');
  });

  it(
    'opens the side bar as a dialog on narrow screens and closes it on choosing an entry or its close button',
    async () => {
      const user = userEvent.setup();
      renderLayout();
      const opener = screen.getByRole('button', { name: 'Open menu' });
      await user.click(opener);
      const menu = await screen.findByRole('dialog', { name: 'Menu' }, LAZY);
      // The page behind is out of reach while the menu is open.
      expect(screen.getAllByRole('complementary', { name: 'Sidebar' })).toHaveLength(1);
      expect(menu).toContainElement(screen.getByRole('complementary', { name: 'Sidebar' }));
      await user.click(within(menu).getByRole('link', { name: 'Topics' }));
      expect(screen.queryByRole('dialog', { name: 'Menu' })).not.toBeInTheDocument();
      await user.click(opener);
      await user.click(await screen.findByRole('button', { name: 'Close menu' }, LAZY));
      expect(screen.queryByRole('dialog', { name: 'Menu' })).not.toBeInTheDocument();
      await waitFor(() => expect(opener).toHaveFocus());
    },
    DIALOG_TEST_TIMEOUT,
  );

  it('offers a skip link as the first Tab stop, which moves focus to the main landmark', async () => {
    const user = userEvent.setup();
    renderLayout();
    await user.tab();
    const skip = screen.getByRole('link', { name: 'Skip to content' });
    expect(skip).toHaveFocus();
    await user.keyboard('{Enter}');
    expect(screen.getByRole('main')).toHaveFocus();
    expect(screen.getByRole('main')).toHaveTextContent('page body');
  });

  it('runs the live channel while mounted', () => {
    const { unmount } = renderLayout();
    expect(FakeEventSource.instances).toHaveLength(1);
    unmount();
    expect(FakeEventSource.instances[0]?.readyState).toBe(FakeEventSource.CLOSED);
  });

  it('takes the server language when none is stored', async () => {
    window.localStorage.removeItem('orvex-locale');
    server.use(
      http.get('*/api/orvex/settings', () => HttpResponse.json({ general: { language: 'fr-FR' } })),
    );
    renderLayout();
    await waitFor(() => expect(i18n.language).toBe('fr'));
  });

  it('keeps a stored language over the server language', async () => {
    window.localStorage.setItem('orvex-locale', 'pt');
    let asked = false;
    server.use(
      http.get('*/api/orvex/settings', () => {
        asked = true;
        return HttpResponse.json({ general: { language: 'fr' } });
      }),
    );
    renderLayout();
    await waitFor(() => expect(asked).toBe(true));
    await waitFor(() => expect(i18n.language).toBe('pt'));
  });

  it(
    'greets a first launch with the welcome dialog until it is answered',
    async () => {
      const user = userEvent.setup();
      renderLayout('/agents', { welcomed: false });
      const welcome = await screen.findByRole('dialog', { name: 'Welcome to Orvex' }, LAZY);
      await user.click(within(welcome).getByRole('button', { name: 'Skip' }));
      expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
      expect(screen.getByRole('button', { name: 'Collapse sidebar' })).toBeInTheDocument();
    },
    DIALOG_TEST_TIMEOUT,
  );

  it('marks onboarding tasks for the pages it passes', () => {
    renderLayout('/pipelines/templates');
    const record = JSON.parse(window.localStorage.getItem('orvex.onboarding.v1') ?? '{}') as {
      tasks?: object;
    };
    expect(record.tasks).toEqual({ welcomed: true, 'visited.templates': true });
  });
});
