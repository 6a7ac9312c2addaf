import { render, screen } from '@testing-library/react';
import type { ReactElement } from 'react';
import { MemoryRouter, useLocation } from 'react-router';
import { describe, expect, it } from 'vitest';
import { AppRoutes } from '../routes';
import { inOneHour, signIn, userWithRoles } from '../../testing/session';

function Where(): ReactElement {
  const { pathname } = useLocation();
  return <output data-testid="where">{pathname}</output>;
}

function visit(path: string): void {
  render(
    <MemoryRouter initialEntries={[path]}>
      <AppRoutes />
      <Where />
    </MemoryRouter>,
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
