import { act, render, screen, waitFor } from '@testing-library/react';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import i18n from 'i18next';
import type { ReactElement } from 'react';
import { MemoryRouter, useLocation } from 'react-router';
import { http, HttpResponse } from 'msw';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { completeOnboardingTask } from '../../features/onboarding/model/onboarding';
import frenchTitles from '../../i18n/locales/fr/routes.json';
import { AppRoutes } from '../routes';
import { server } from '../../testing/server';
import { inOneHour, signIn, userWithRoles } from '../../testing/session';

function Where(): ReactElement {
  const { pathname } = useLocation();
  return <output data-testid="where">{pathname}</output>;
}

function visit(path: string): void {
  render(
    <QueryClientProvider
      client={new QueryClient({ defaultOptions: { queries: { retry: false } } })}
    >
      <MemoryRouter initialEntries={[path]}>
        <AppRoutes />
        <Where />
      </MemoryRouter>
    </QueryClientProvider>,
  );
}

describe('route guards', () => {
  it.each(['/', '/agents', '/settings/roles', '/pipelines/list', '/workspace/o1'])(
    'a signed-out visitor of %s lands on /login',
    (path) => {
      visit(path);
      expect(screen.getByTestId('where')).toHaveTextContent(/^\/login$/);
    },
  );

  it.each([
    ['/settings/roles', ['MEMBER'], '/'],
    ['/settings/roles', ['OWNER'], '/'],
    ['/audit', ['ANALYST'], '/'],
    ['/settings/roles', ['ADMIN'], '/settings/roles'],
    ['/settings/security', ['MEMBER'], '/settings/security'],
    ['/settings/backups', ['AUDITOR'], '/settings/backups'],
  ])('%s with roles %j ends at %s', (path, roles, expected) => {
    signIn(inOneHour(), userWithRoles(roles));
    visit(path);
    expect(screen.getByTestId('where').textContent).toBe(expected);
  });

  it('opens the developer hub without a session, outside the layout', () => {
    visit('/developers');
    expect(screen.getByTestId('where').textContent).toBe('/developers');
    expect(screen.queryByRole('navigation', { name: 'Main navigation' })).not.toBeInTheDocument();
  });

  it('shows the developer hub inside the layout when signed in', () => {
    signIn(inOneHour(), userWithRoles(['MEMBER']));
    visit('/developers/api');
    expect(screen.getAllByRole('navigation', { name: 'Main navigation' }).length).toBeGreaterThan(
      0,
    );
  });

  it('shows the not-found page, without layout, for an unknown path', () => {
    signIn(inOneHour());
    visit('/no/such/page');
    expect(screen.getByRole('heading', { name: 'Page not found' })).toBeInTheDocument();
    expect(screen.getByRole('link', { name: 'Back to Dashboard' })).toHaveAttribute('href', '/');
    expect(screen.queryByRole('navigation', { name: 'Main navigation' })).not.toBeInTheDocument();
  });
});

describe('document title', () => {
  afterEach(async () => {
    await i18n.changeLanguage('en');
  });

  it.each([
    ['/', 'Dashboard · Orvex'],
    ['/pipelines/templates', 'Page not found · Orvex'],
    ['/pipelines/p1', 'Pipeline canvas · Orvex'],
    ['/pipelines/p1/details', 'Pipeline details · Orvex'],
    ['/pipelines/workspace', 'Workspace packs · Orvex'],
    ['/settings/mcp-plugins', 'MCP Plugins · Orvex'],
    ['/no/such/page', 'Page not found · Orvex'],
  ])('names the window after %s: %s', async (path, title) => {
    signIn(inOneHour(), userWithRoles(['ADMIN']));
    visit(path);
    await waitFor(() => expect(document.title).toBe(title));
  });

  it('names the sign-in page for a signed-out visitor, and follows the language', async () => {
    visit('/schedules');
    await waitFor(() => expect(document.title).toBe('Sign in · Orvex'));
    i18n.addResourceBundle('fr', 'common', frenchTitles, true, true);
    await act(() => i18n.changeLanguage('fr'));
    await waitFor(() => expect(document.title).toBe('Connexion · Orvex'));
  });
});

describe('main landmark', () => {
  beforeEach(() => {
    completeOnboardingTask('welcomed');
    server.use(http.get('*/api/*', () => HttpResponse.json({ error: 'offline' }, { status: 503 })));
  });

  it.each(['/', '/schedules', '/pipelines/list', '/login', '/no/such/page'])(
    '%s has exactly one main landmark, the one the skip link targets',
    async (path) => {
      if (path !== '/login') signIn(inOneHour(), userWithRoles(['ADMIN']));
      visit(path);
      await waitFor(() => expect(screen.getAllByRole('main')).toHaveLength(1));
      expect(screen.getByRole('main')).toHaveAttribute('id', 'main-content');
    },
  );
});
