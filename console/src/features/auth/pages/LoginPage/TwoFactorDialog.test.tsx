import { screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import type { ReactElement } from 'react';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router';
import { afterEach, describe, expect, it } from 'vitest';
import { useAuthStore } from '../../../../lib/session/authStore';
import { renderWithProviders } from '../../../../testing/render';
import { server } from '../../../../testing/server';
import { inOneHour } from '../../../../testing/session';
import LoginPage from './LoginPage';

function Where(): ReactElement {
  return <output data-testid="where">{useLocation().pathname}</output>;
}

const validations: unknown[] = [];
const originalVerify = useAuthStore.getState().verify2FA;

afterEach(() => {
  validations.length = 0;
  useAuthStore.setState({ verify2FA: originalVerify });
  useAuthStore.getState().cancel2FA();
});

function answerValidation(accepted: string): void {
  server.use(
    http.post('*/api/auth/login', () =>
      HttpResponse.json({
        requires2FA: true,
        partialToken: 'partial-1',
        userId: 7,
        username: 'ada',
      }),
    ),
    http.post('*/api/auth/2fa/validate', async ({ request }) => {
      const body = (await request.json()) as { code: string };
      validations.push(body);
      if (body.code !== accepted)
        return HttpResponse.json({ error: 'Invalid code' }, { status: 401 });
      return HttpResponse.json({ accessToken: inOneHour('2fa'), userId: 7, username: 'ada' });
    }),
  );
}

async function openDialog(): Promise<ReturnType<typeof userEvent.setup>> {
  const user = userEvent.setup();
  renderWithProviders(
    <MemoryRouter initialEntries={['/login']}>
      <Routes>
        <Route path="/login" element={<LoginPage />} />
        <Route path="*" element={null} />
      </Routes>
      <Where />
    </MemoryRouter>,
  );
  await user.type(screen.getByLabelText('Username'), 'ada');
  await user.type(screen.getByLabelText('Password'), 'secret-password');
  await user.click(screen.getByRole('button', { name: 'Sign in' }));
  // The dialog's module loads on demand; the first test pays for it.
  await screen.findByRole('dialog', { name: 'Two-factor authentication' }, { timeout: 5000 });
  expect(screen.getByTestId('where')).toHaveTextContent('/login');
  return user;
}

describe('second-factor dialog', () => {
  it('submits by itself on the sixth digit, once, and goes to the dashboard', async () => {
    answerValidation('123456');
    const user = await openDialog();
    await user.type(screen.getByLabelText('Verification code'), '12345');
    expect(validations).toEqual([]);
    await user.type(screen.getByLabelText('Verification code'), '6');
    await waitFor(() => expect(screen.getByTestId('where')).toHaveTextContent(/^\/$/));
    expect(validations).toEqual([{ partialToken: 'partial-1', code: '123456' }]);
    expect(useAuthStore.getState().token).not.toBeNull();
  });

  it('keeps only digits, up to six', async () => {
    answerValidation('123456');
    const user = await openDialog();
    await user.type(screen.getByLabelText('Verification code'), '12a-3 4');
    expect(screen.getByLabelText('Verification code')).toHaveValue('1234');
  });

  it('asks for six digits when fewer are submitted', async () => {
    answerValidation('123456');
    const user = await openDialog();
    await user.type(screen.getByLabelText('Verification code'), '123');
    await user.click(screen.getByRole('button', { name: 'Verify' }));
    expect(screen.getByRole('alert')).toHaveTextContent('Please enter a 6-digit code.');
    expect(validations).toEqual([]);
  });

  it('reports a refused code and lets the user try again', async () => {
    answerValidation('654321');
    const user = await openDialog();
    await user.type(screen.getByLabelText('Verification code'), '111111');
    expect(await screen.findByRole('alert')).toHaveTextContent('Invalid code. Please try again.');
    await user.type(screen.getByLabelText('Verification code'), '654321');
    await waitFor(() => expect(screen.getByTestId('where')).toHaveTextContent(/^\/$/));
  });

  it('reports a failure of the verification itself', async () => {
    answerValidation('123456');
    const user = await openDialog();
    useAuthStore.setState({ verify2FA: () => Promise.reject(new Error('boom')) });
    await user.type(screen.getByLabelText('Verification code'), '123456');
    expect(await screen.findByRole('alert')).toHaveTextContent(
      'Verification failed. Please try again.',
    );
  });

  it('cancelling closes the dialog and clears the pending sign-in', async () => {
    answerValidation('123456');
    const user = await openDialog();
    await user.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    expect(useAuthStore.getState().partialToken).toBeNull();
  });
});
