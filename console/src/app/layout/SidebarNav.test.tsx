import { screen, waitFor, within } from '@testing-library/react';
import { http, HttpResponse } from 'msw';
import { MemoryRouter } from 'react-router';
import { describe, expect, it } from 'vitest';
import { server } from '../../testing/server';
import { inOneHour, signIn, userWithRoles } from '../../testing/session';
import { SidebarNav } from './SidebarNav';
import type { SessionUser } from '../../lib/session/authStore';
import { renderWithProviders } from '../../testing/render';

function renderNav(user: SessionUser, path = '/'): void {
  signIn(inOneHour(), user);
  renderWithProviders(
    <MemoryRouter initialEntries={[path]}>
      <SidebarNav collapsed={false} onNavigate={() => undefined} />
    </MemoryRouter>,
  );
}

function visibleEntries(): Record<string, string[]> {
  const out: Record<string, string[]> = {};
  for (const section of screen.getAllByRole('region')) {
    const title = section.getAttribute('aria-label') ?? '';
    out[title] = within(section)
      .getAllByRole('link')
      .map((link) => link.textContent ?? '');
  }
  return out;
}

describe('side bar', () => {
  it('an analyst sees only the entries of the analyst profile', () => {
    renderNav(userWithRoles(['ANALYST']));
    expect(visibleEntries()).toEqual({
      Overview: ['Dashboard', 'Workspaces'],
      Build: ['Pipelines'],
      Observability: ['Observability'],
      Help: ['User Guide'],
      System: ['Security'],
    });
  });

  it('an owner who is not an administrator sees every section entry but no administrator entry', () => {
    renderNav(userWithRoles(['ORG_OWNER']));
    const entries = visibleEntries();
    expect(entries.Build).toHaveLength(8);
    expect(entries.Quality).toHaveLength(6);
    expect(entries.System).toEqual(['Security']);
  });

  it('an administrator sees the whole System section in order', () => {
    renderNav(userWithRoles(['ADMIN']));
    expect(visibleEntries().System).toEqual([
      'Settings',
      'Security',
      'Roles',
      'SSO',
      'WASM & Models',
      'Fleet Console',
    ]);
  });

  it.each([
    ['/settings/sso', 'Settings', true],
    ['/settings/security', 'Settings', false],
    ['/settings/security', 'Security', true],
    ['/agents/a1', 'Agents', true],
    ['/agents', 'Dashboard', false],
    ['/', 'Dashboard', true],
  ])('on %s the entry %s is active: %s', (path, label, active) => {
    renderNav(userWithRoles(['ADMIN']), path);
    const link = screen.getByRole('link', { name: label });
    expect(link.getAttribute('aria-current') === 'page').toBe(active);
  });

  it('leads the workspaces entry to the active organisation on its stored tab', () => {
    window.localStorage.setItem('orvex.workspace.lastTab.o1', 'composer');
    renderNav({ ...userWithRoles(['ADMIN']), activeOrg: { id: 'o1', name: 'One' } });
    expect(screen.getByRole('link', { name: 'Workspaces' })).toHaveAttribute(
      'href',
      '/workspace/o1?tab=composer',
    );
  });

  it.each([
    [150, '99+'],
    [7, '7'],
    [0, null],
  ])('%i pending approvals show badge %s', async (count, badge) => {
    let asked = '';
    server.use(
      http.get('*/api/orvex/approvals', ({ request }) => {
        asked = new URL(request.url).search;
        return HttpResponse.json({ approvals: Array.from({ length: count }, (_, id) => ({ id })) });
      }),
    );
    renderNav(userWithRoles(['ADMIN']));
    await waitFor(() => expect(asked).toBe('?status=pending&limit=500'));
    const link = screen.getByRole('link', { name: new RegExp('^Approvals') });
    if (badge === null) {
      await new Promise((resolve) => setTimeout(resolve, 50));
      expect(within(link).queryByTestId('approvals-badge')).toBeNull();
    } else {
      await waitFor(() =>
        expect(within(link).getByTestId('approvals-badge')).toHaveTextContent(badge),
      );
    }
  });
});
