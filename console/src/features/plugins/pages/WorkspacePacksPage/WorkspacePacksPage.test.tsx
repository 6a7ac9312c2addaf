import { act, screen, waitFor } from '@testing-library/react';
import { http, HttpResponse } from 'msw';
import { beforeEach, describe, expect, it } from 'vitest';
import { server } from '../../../../testing/server';
import { renderWithProviders } from '../../../../testing/render';
import { inOneHour, signIn, userWithRoles } from '../../../../testing/session';
import { useToastStore } from '../../../../shared/toast/useToastStore';
import WorkspacePacksPage from './WorkspacePacksPage';

const crm = {
  id: 'crm',
  name: 'CRM pack',
  plugins: [{ pluginId: 'hubspot', displayName: 'HubSpot', required: true }],
};

let installs = 0;

beforeEach(() => {
  installs = 0;
  useToastStore.setState({ toasts: [] });
  server.use(
    http.get('*/api/orvex/workspace/packs', () => HttpResponse.json({ active: [], history: [] })),
    http.get('*/api/orvex/workspace/packs/custom', () => HttpResponse.json({ packs: [] })),
    http.get('*/api/orvex/templates/mcp-packs', () => HttpResponse.json({ packs: [crm] })),
    // What the server does: installing is for administrators only.
    http.post('*/api/orvex/templates/mcp-packs/:id/install', () => {
      installs += 1;
      return HttpResponse.json({ error: 'Administrator role required' }, { status: 403 });
    }),
  );
});

async function openPage(roles: string[]): Promise<void> {
  signIn(inOneHour(), userWithRoles(roles));
  renderWithProviders(<WorkspacePacksPage />, { route: '/pipelines/workspace?openDrawer=crm' });
  await screen.findByTestId('pack-card-crm');
}

const focusWindow = (): void =>
  act(() => {
    window.dispatchEvent(new Event('focus'));
  });

describe('what the packs page offers', () => {
  it.each([['MEMBER'], ['OPERATOR'], ['AUDITOR']])(
    'a %s sees no install, refresh or credential wizard, and no refusal on focus',
    async (role) => {
      await openPage([role]);
      expect(screen.getByRole('note')).toHaveTextContent('needs an administrator');
      expect(screen.queryByRole('button', { name: 'Install all' })).toBeNull();
      expect(screen.queryByRole('button', { name: 'Refresh' })).toBeNull();
      expect(screen.queryByRole('button', { name: /Configure/ })).toBeNull();
      expect(screen.getByRole('button', { name: 'Add to workspace' })).toBeEnabled();
      focusWindow();
      focusWindow();
      await new Promise((resolve) => setTimeout(resolve, 50));
      expect(installs).toBe(0);
      expect(useToastStore.getState().toasts).toEqual([]);
    },
  );

  it('an administrator is offered all of it, and the open drawer re-checks on focus', async () => {
    await openPage(['ADMIN']);
    expect(screen.queryByRole('note')).toBeNull();
    // The drawer opened from the link is modal: the page behind it is hidden from the tree.
    expect(screen.getByRole('button', { name: 'Install all', hidden: true })).toBeInTheDocument();
    expect(await screen.findByRole('button', { name: 'Refresh' })).toBeInTheDocument();
    await waitFor(() => expect(installs).toBe(1));
    focusWindow();
    await waitFor(() => expect(installs).toBe(2));
  });
});
