import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { describe, expect, it } from 'vitest';
import { server } from '../../../../testing/server';
import type { InstallRow } from '../../api/workspacePacks';
import { PackConfigWizard } from './PackConfigWizard';

const rows: InstallRow[] = [
  { pluginId: 'gh', displayName: 'GitHub', required: true, status: 'needs-config' },
  { pluginId: 'done', displayName: 'Done', required: false, status: 'connected' },
];

function playbook(openUrl: string) {
  return {
    playbook: {
      pluginId: 'gh',
      displayName: 'GitHub',
      hasVerify: true,
      steps: [
        { title: 'Get a token', openUrl },
        {
          title: 'Enter it',
          capture: {
            fields: [
              {
                key: 'token',
                label: 'Token',
                type: 'password',
                required: true,
                pattern: '^ghp_',
                errorMessage: 'Starts with ghp_',
              },
              { key: 'org', label: 'Organisation', type: 'text' },
            ],
          },
        },
      ],
    },
  };
}

function renderWizard(): void {
  render(
    <PackConfigWizard
      pack={{ id: 'p', name: 'Pack' }}
      rows={rows}
      onRetest={async () => {}}
      onClose={() => {}}
    />,
  );
}

describe('PackConfigWizard', () => {
  it('refuses an unsafe link, blocks a malformed value and keeps secrets out of session storage', async () => {
    const submitted: unknown[] = [];
    server.use(
      http.get('*/api/orvex/credentials/playbooks/gh', () =>
        HttpResponse.json(playbook('javascript:alert(1)')),
      ),
      http.post('*/api/orvex/credentials/playbooks/gh/submit', async ({ request }) => {
        submitted.push(await request.json());
        return HttpResponse.json({ verifyStatus: 'FAILED' });
      }),
    );
    const user = userEvent.setup();
    renderWizard();
    expect(await screen.findByText('Link unavailable (unsafe URL)')).toBeInTheDocument();
    expect(screen.getByText('Step 1 of 1 — Configuring GitHub')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Next' }));
    await user.type(screen.getByLabelText('Token'), 'nope');
    await user.type(screen.getByLabelText(/Organisation/), 'acme');
    expect(screen.getByRole('alert')).toHaveTextContent('Starts with ghp_');
    await user.click(screen.getByRole('button', { name: 'Save & next' }));
    expect(submitted).toEqual([]);

    const stored = window.sessionStorage.getItem('pack-config-wizard.p') ?? '';
    expect(JSON.parse(stored)).toEqual({ pluginId: 'gh', captured: { org: 'acme' } });

    await user.clear(screen.getByLabelText('Token'));
    await user.type(screen.getByLabelText('Token'), 'ghp_ok');
    await user.click(screen.getByRole('button', { name: 'Save & next' }));
    expect(await screen.findByText('All done!')).toBeInTheDocument();
    expect(submitted).toEqual([{ captured: { token: 'ghp_ok', org: 'acme' }, runVerify: true }]);
    expect(screen.getByText('2 of 2 plugins now connected')).toBeInTheDocument();
    expect(window.sessionStorage.getItem('pack-config-wizard.p')).toBeNull();
  });

  it('offers to skip a plugin whose playbook cannot be read', async () => {
    server.use(
      http.get('*/api/orvex/credentials/playbooks/gh', () =>
        HttpResponse.json({ error: 'x' }, { status: 500 }),
      ),
    );
    const user = userEvent.setup();
    renderWizard();
    expect(
      await screen.findByText('Could not load the credentials playbook for this plugin.'),
    ).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Skip this plugin' }));
    expect(await screen.findByText('1 of 2 plugins now connected')).toBeInTheDocument();
  });
});
