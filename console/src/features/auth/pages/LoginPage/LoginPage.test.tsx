import { screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import type { ReactElement } from 'react';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router';
import { describe, expect, it } from 'vitest';
import { useAuthStore } from '../../../../lib/session/authStore';
import { renderWithProviders, testQueryClient } from '../../../../testing/render';
import { setupKeys } from '../../api/setup';
import { server } from '../../../../testing/server';
import { inOneHour, signIn } from '../../../../testing/session';
import LoginPage from './LoginPage';

function Where(): ReactElement {
  const location = useLocation();
  return <output data-testid="where">{location.pathname}</output>;
}

function renderLogin(client = testQueryClient()): void {
  renderWithProviders(
    <MemoryRouter initialEntries={['/elsewhere', '/login']} initialIndex={1}>
      <Routes>
        <Route path="/login" element={<LoginPage />} />
        <Route path="*" element={null} />
      </Routes>
      <Where />
    </MemoryRouter>,
    { client },
  );
}

const signInAnswer = {
  accessToken: inOneHour('fresh'),
  refreshToken: 'r-1',
  userId: 7,
  username: 'ada',
  roles: ['ADMIN'],
  activeOrg: null,
  organizations: [],
};

async function fillSignIn(username: string, password: string): Promise<void> {
  const user = userEvent.setup();
  if (username) await user.type(screen.getByLabelText('Username'), username);
  if (password) await user.type(screen.getByLabelText('Password'), password);
  await user.click(screen.getByRole('button', { name: 'Sign in' }));
}

describe('LoginPage gating', () => {
  it('sends a fresh installation to /setup, replacing the sign-in entry', async () => {
    server.use(http.get('*/api/auth/users-exist', () => HttpResponse.json({ exists: false })));
    renderLogin();
    await waitFor(() => expect(screen.getByTestId('where')).toHaveTextContent('/setup'));
  });

  it('stays on the form when accounts exist or the server cannot say', async () => {
    let asked = 0;
    server.use(
      http.get('*/api/auth/users-exist', () => {
        asked += 1;
        return HttpResponse.json({ error: 'down' }, { status: 500 });
      }),
    );
    renderLogin();
    await waitFor(() => expect(asked).toBe(1));
    expect(screen.getByTestId('where')).toHaveTextContent('/login');
    expect(screen.getByRole('button', { name: 'Sign in' })).toBeInTheDocument();
  });

  it('asks again rather than trusting a remembered "no accounts" from before the set-up', async () => {
    let asked = 0;
    server.use(
      http.get('*/api/auth/users-exist', () => {
        asked += 1;
        return HttpResponse.json({ exists: true });
      }),
    );
    const client = testQueryClient();
    client.setQueryData(setupKeys.usersExist(), false);
    renderLogin(client);
    await waitFor(() => expect(asked).toBe(1));
    await waitFor(() => expect(client.getQueryData(setupKeys.usersExist())).toBe(true));
    expect(screen.getByTestId('where')).toHaveTextContent('/login');
  });

  it('sends a signed-in visitor to the dashboard without asking the server', async () => {
    let asked = 0;
    server.use(
      http.get('*/api/auth/users-exist', () => {
        asked += 1;
        return HttpResponse.json({ exists: false });
      }),
    );
    signIn(inOneHour());
    renderLogin();
    await waitFor(() => expect(screen.getByTestId('where')).toHaveTextContent(/^\/$/));
    expect(asked).toBe(0);
  });
  it('keeps a token without a user on the form, where the route guard would send it back', async () => {
    useAuthStore.setState({ token: inOneHour(), user: null });
    renderLogin();
    expect(await screen.findByRole('button', { name: 'Sign in' })).toBeInTheDocument();
    await waitFor(() => expect(screen.getByTestId('where')).toHaveTextContent('/login'));
  });
});

describe('LoginPage sign-in', () => {
  it.each([
    ['', 'secret-password'],
    ['ada', ''],
    ['   ', 'secret-password'],
  ])('refuses empty fields (%j, %j) without asking the server', async (name, password) => {
    server.use(
      http.post('*/api/auth/login', () => {
        throw new Error('must not be called');
      }),
    );
    renderLogin();
    await fillSignIn(name, password);
    expect(await screen.findByRole('alert')).toHaveTextContent('Please fill in all fields.');
  });

  it('shows the refusal text for wrong credentials and stays', async () => {
    server.use(
      http.post('*/api/auth/login', () =>
        HttpResponse.json({ error: 'Invalid credentials' }, { status: 401 }),
      ),
    );
    renderLogin();
    await fillSignIn('ada', 'wrong-password');
    expect(await screen.findByRole('alert')).toHaveTextContent('Invalid username or password.');
    expect(screen.getByTestId('where')).toHaveTextContent('/login');
  });

  it('signs in with the trimmed user name and goes to the dashboard', async () => {
    let sent: unknown = null;
    server.use(
      http.post('*/api/auth/login', async ({ request }) => {
        sent = await request.json();
        return HttpResponse.json(signInAnswer);
      }),
    );
    renderLogin();
    await fillSignIn(' ada ', 'secret-password');
    await waitFor(() => expect(screen.getByTestId('where')).toHaveTextContent(/^\/$/));
    expect(sent).toEqual({ username: 'ada', password: 'secret-password' });
    expect(useAuthStore.getState().user?.username).toBe('ada');
  });
});

describe('LoginPage register mode', () => {
  async function fillRegister(password: string, confirm: string): Promise<void> {
    const user = userEvent.setup();
    await user.click(screen.getByRole('button', { name: "Don't have an account? Create one" }));
    await user.type(screen.getByLabelText('Username'), 'grace');
    await user.type(screen.getByLabelText('Password'), password);
    await user.type(screen.getByLabelText('Confirm password'), confirm);
    await user.type(screen.getByLabelText('Organization name (optional)'), 'Navy');
    await user.click(screen.getByRole('button', { name: 'Create account' }));
  }

  it('refuses differing passwords', async () => {
    renderLogin();
    await fillRegister('password-one', 'password-two');
    expect(await screen.findByRole('alert')).toHaveTextContent('Passwords do not match.');
  });

  it.each([
    [
      'a refusal',
      () => HttpResponse.json({ error: 'already exists' }, { status: 409 }),
      'Could not create account. Please try again.',
    ],
    ['no answer', () => HttpResponse.error(), 'Something went wrong. Please try again.'],
  ])('reports %s', async (_case, answer, message) => {
    server.use(http.post('*/api/auth/register', answer));
    renderLogin();
    await fillRegister('password-one', 'password-one');
    expect(await screen.findByRole('alert')).toHaveTextContent(message);
  });

  it('creates the account with its organisation and goes to the dashboard', async () => {
    let sent: unknown = null;
    server.use(
      http.post('*/api/auth/register', async ({ request }) => {
        sent = await request.json();
        return HttpResponse.json(signInAnswer);
      }),
    );
    renderLogin();
    await fillRegister('password-one', 'password-one');
    await waitFor(() => expect(screen.getByTestId('where')).toHaveTextContent(/^\/$/));
    expect(sent).toEqual({ username: 'grace', password: 'password-one', organizationName: 'Navy' });
  });
});
