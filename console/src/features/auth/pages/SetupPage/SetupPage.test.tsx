import { screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import type { ReactElement } from 'react';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router';
import { describe, expect, it } from 'vitest';
import { useAuthStore } from '../../../../lib/session/authStore';
import { renderWithProviders } from '../../../../testing/render';
import { server } from '../../../../testing/server';
import { inOneHour } from '../../../../testing/session';
import SetupPage from './SetupPage';

function Where(): ReactElement {
  return <output data-testid="where">{useLocation().pathname}</output>;
}

function renderSetup(): ReturnType<typeof userEvent.setup> {
  renderWithProviders(
    <MemoryRouter initialEntries={['/setup']}>
      <Routes>
        <Route path="/setup" element={<SetupPage />} />
        <Route path="*" element={null} />
      </Routes>
      <Where />
    </MemoryRouter>,
  );
  return userEvent.setup();
}

const adminAnswer = {
  accessToken: inOneHour('admin'),
  refreshToken: 'r-1',
  userId: 1,
  username: 'admin',
  roles: ['ADMIN'],
  activeOrg: { id: 'o1', name: 'Lab' },
  organizations: [{ id: 'o1', name: 'Lab' }],
};

function freshInstallation(register = () => HttpResponse.json(adminAnswer)): unknown[] {
  const registrations: unknown[] = [];
  server.use(
    http.get('*/api/auth/users-exist', () => HttpResponse.json({ exists: false })),
    http.post('*/api/auth/register', async ({ request }) => {
      registrations.push(await request.json());
      return register();
    }),
  );
  return registrations;
}

async function toAdminStep(user: ReturnType<typeof userEvent.setup>): Promise<void> {
  await user.click(await screen.findByRole('button', { name: 'Get started' }));
}

async function fillAdmin(
  user: ReturnType<typeof userEvent.setup>,
  password: string,
  confirm = password,
): Promise<void> {
  await user.type(screen.getByLabelText('Password'), password);
  await user.type(screen.getByLabelText('Confirm password'), confirm);
  await user.click(screen.getByRole('button', { name: 'Create administrator' }));
}

describe('SetupPage status', () => {
  it('shows a spinner while asking, then the welcome step', async () => {
    freshInstallation();
    renderSetup();
    expect(screen.getByText('Loading…')).toBeInTheDocument();
    expect(await screen.findByRole('heading', { name: 'Welcome to Orvex' })).toBeInTheDocument();
  });

  it('tells an installation with accounts that set-up is done', async () => {
    server.use(http.get('*/api/auth/users-exist', () => HttpResponse.json({ exists: true })));
    renderSetup();
    expect(
      await screen.findByRole('heading', { name: 'Setup already completed' }),
    ).toBeInTheDocument();
    expect(screen.getByRole('link', { name: 'Go to dashboard' })).toHaveAttribute('href', '/');
    expect(screen.getByRole('link', { name: 'Sign in' })).toHaveAttribute('href', '/login');
  });

  it.each([
    [() => HttpResponse.json({ error: 'storage offline' }, { status: 503 }), 'storage offline'],
    [() => new HttpResponse(null, { status: 502 }), 'HTTP 502'],
  ])('shows why the server could not be asked', async (answer, text) => {
    server.use(http.get('*/api/auth/users-exist', answer));
    renderSetup();
    expect(await screen.findByRole('alert')).toHaveTextContent(text);
  });
});

describe('SetupPage admin step', () => {
  it.each([
    ['short1', 'short1', 'Username + 8-char password required'],
    ['longenough1', 'longenough2', "Passwords don't match"],
  ])('refuses %j / %j without asking the server', async (password, confirm, message) => {
    const registrations = freshInstallation();
    const user = renderSetup();
    await toAdminStep(user);
    await fillAdmin(user, password, confirm);
    expect(screen.getByRole('alert')).toHaveTextContent(message);
    expect(registrations).toEqual([]);
  });

  it('updates the strength hint as the password grows', async () => {
    freshInstallation();
    const user = renderSetup();
    await toAdminStep(user);
    const hint = screen.getByTestId('strength-hint');
    expect(hint).toHaveTextContent('At least 8 characters');
    await user.type(screen.getByLabelText('Password'), 'abcdefgh');
    expect(hint).toHaveTextContent('Tip: mix upper-case + digits for a stronger password');
    await user.type(screen.getByLabelText('Password'), 'X1');
    expect(hint).toHaveTextContent('Strong');
  });

  it.each([
    [
      'HTTP 409',
      () => HttpResponse.json({ error: 'An administrator already exists' }, { status: 409 }),
    ],
    ['admin role', () => HttpResponse.json({ error: 'Admin role required' }, { status: 403 })],
  ])('switches to "already completed" when the server says so (%s)', async (_case, answer) => {
    freshInstallation(answer);
    const user = renderSetup();
    await toAdminStep(user);
    await fillAdmin(user, 'Password123');
    expect(
      await screen.findByRole('heading', { name: 'Setup already completed' }),
    ).toBeInTheDocument();
  });

  it('shows any other failure with its message', async () => {
    freshInstallation(() => HttpResponse.json({ error: 'disk full' }, { status: 500 }));
    const user = renderSetup();
    await toAdminStep(user);
    await fillAdmin(user, 'Password123');
    expect(await screen.findByRole('alert')).toHaveTextContent('HTTP 500: disk full');
    expect(screen.getByRole('heading', { name: 'Create the administrator' })).toBeInTheDocument();
  });
});

describe('SetupPage from start to finish', () => {
  async function throughAdmin(): Promise<{
    user: ReturnType<typeof userEvent.setup>;
    registrations: unknown[];
  }> {
    const registrations = freshInstallation();
    const user = renderSetup();
    await toAdminStep(user);
    expect(screen.getByLabelText('Username')).toHaveValue('admin');
    await user.type(screen.getByLabelText('Workspace name (optional)'), ' Lab ');
    await fillAdmin(user, 'Password123');
    await screen.findByRole('heading', { name: 'Connect an AI provider' });
    return { user, registrations };
  }

  it('creates the administrator, skips the provider and opens the template gallery', async () => {
    const { user, registrations } = await throughAdmin();
    expect(registrations).toEqual([
      { username: 'admin', password: 'Password123', organizationName: 'Lab' },
    ]);
    expect(useAuthStore.getState().user?.roles).toEqual(['ADMIN']);
    expect(screen.getByRole('radio', { name: 'Skip for now' })).toBeChecked();
    await user.click(screen.getByRole('button', { name: 'Continue' }));
    await user.click(await screen.findByRole('button', { name: 'Browse templates' }));
    expect(screen.getByTestId('where')).toHaveTextContent('/pipelines/templates');
  });

  it('needs a key for a provider, then posts it trimmed with the model', async () => {
    const posted: unknown[] = [];
    server.use(
      http.post('*/api/orvex/settings/llm', async ({ request }) => {
        posted.push(await request.json());
        return HttpResponse.json({ ok: true });
      }),
    );
    const { user } = await throughAdmin();
    await user.click(screen.getByRole('radio', { name: 'Anthropic (Claude)' }));
    expect(screen.getByLabelText('Model (optional)')).toHaveAttribute(
      'placeholder',
      'claude-3-5-haiku-20241022',
    );
    await user.click(screen.getByRole('button', { name: 'Continue' }));
    expect(screen.getByRole('alert')).toHaveTextContent('Paste an API key or choose Skip');
    await user.type(screen.getByLabelText('API key'), '  sk-ant-123  ');
    await user.type(screen.getByLabelText('Model (optional)'), 'claude-x');
    await user.click(screen.getByRole('button', { name: 'Continue' }));
    await screen.findByRole('button', { name: 'Browse templates' });
    expect(posted).toEqual([{ provider: 'anthropic', apiKey: 'sk-ant-123', model: 'claude-x' }]);
  });

  it('goes on to the last step even when saving the provider fails', async () => {
    server.use(
      http.post('*/api/orvex/settings/llm', () =>
        HttpResponse.json({ error: 'nope' }, { status: 500 }),
      ),
    );
    const { user } = await throughAdmin();
    await user.click(screen.getByRole('radio', { name: 'Ollama (local models)' }));
    await user.type(screen.getByLabelText('API key'), 'ollama');
    await user.click(screen.getByRole('button', { name: 'Continue' }));
    expect(await screen.findByRole('button', { name: 'Browse templates' })).toBeInTheDocument();
  });
});

describe('SetupPage waits for the server', () => {
  it('does not show the wizard before the answer', async () => {
    server.use(
      http.get('*/api/auth/users-exist', async () => {
        await new Promise((done) => setTimeout(done, 50));
        return HttpResponse.json({ exists: false });
      }),
    );
    renderSetup();
    expect(screen.queryByRole('button', { name: 'Get started' })).not.toBeInTheDocument();
    await waitFor(() =>
      expect(screen.getByRole('button', { name: 'Get started' })).toBeInTheDocument(),
    );
  });
});
