import { screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import type { ReactElement } from 'react';
import { MemoryRouter, useLocation } from 'react-router';
import { describe, expect, it, vi } from 'vitest';
import { useAuthStore } from '../../lib/session/authStore';
import { pageNavigation } from '../../lib/pageNavigation';
import { server } from '../../testing/server';
import { inOneHour, signIn, userWithRoles } from '../../testing/session';
import { OrgSwitcher } from './OrgSwitcher';
import { UserBlock } from './UserBlock';
import { renderWithProviders } from '../../testing/render';

function Where(): ReactElement {
  return <output data-testid="where">{useLocation().pathname}</output>;
}

const orgs = [
  { id: 'o1', name: 'One' },
  { id: 'o2', name: 'Two' },
];

describe('organisation switcher', () => {
  it('switches through the session and reloads on success', async () => {
    const reload = vi.spyOn(pageNavigation, 'reload').mockImplementation(() => undefined);
    signIn(inOneHour('a'), {
      ...userWithRoles(['ADMIN']),
      activeOrg: orgs[0] ?? null,
      organizations: orgs,
    });
    const next = inOneHour('b');
    server.use(
      http.post('*/api/auth/switch-org', () =>
        HttpResponse.json({ accessToken: next, activeOrg: orgs[1] }),
      ),
    );
    renderWithProviders(<OrgSwitcher collapsed={false} />);
    await userEvent
      .setup()
      .selectOptions(screen.getByRole('combobox', { name: 'Organisation' }), 'o2');
    await waitFor(() => expect(reload).toHaveBeenCalled());
    expect(useAuthStore.getState().token).toBe(next);
  });

  it('shows only the name for a single organisation and nothing without one', () => {
    signIn(inOneHour(), {
      ...userWithRoles(['ADMIN']),
      activeOrg: { id: 'o1', name: 'Solo' },
      organizations: [],
    });
    const { unmount } = renderWithProviders(<OrgSwitcher collapsed={false} />);
    expect(screen.getByText('Solo')).toBeInTheDocument();
    expect(screen.queryByRole('combobox')).toBeNull();
    unmount();
    signIn(inOneHour(), userWithRoles(['ADMIN']));
    const { container } = renderWithProviders(<OrgSwitcher collapsed={false} />);
    expect(container).toBeEmptyDOMElement();
  });
});

describe('user block', () => {
  it.each([
    [['ADMIN'], 'ada', 'A', 'Admin'],
    [['OWNER'], 'bob', 'B', 'Member'],
    [['MEMBER'], '', '?', 'Member'],
  ])('roles %j, name "%s" → %s, %s', (roles, name, initial, label) => {
    signIn(inOneHour(), userWithRoles(roles, name));
    renderWithProviders(
      <MemoryRouter>
        <UserBlock collapsed={false} />
      </MemoryRouter>,
    );
    expect(screen.getByText(initial)).toBeInTheDocument();
    expect(screen.getByText(label)).toBeInTheDocument();
  });

  it('signs out to the sign-in page and forgets the session', async () => {
    signIn(inOneHour(), userWithRoles(['ADMIN']));
    renderWithProviders(
      <MemoryRouter initialEntries={['/agents']}>
        <UserBlock collapsed={false} />
        <Where />
      </MemoryRouter>,
    );
    await userEvent.setup().click(screen.getByRole('button', { name: 'Sign out' }));
    expect(screen.getByTestId('where').textContent).toBe('/login');
    expect(useAuthStore.getState()).toMatchObject({ token: null, user: null, refresh: null });
    expect(JSON.parse(window.localStorage.getItem('orvex-auth') ?? '{}')).toMatchObject({
      state: { token: null },
    });
  });
});
