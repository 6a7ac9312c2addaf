import { useState } from 'react';
import { useNavigate } from 'react-router';
import { useAuthStore } from '../../../../lib/session/authStore';
import { ApiError } from '../../../../lib/http/errors';
import type { Message } from '../../../../lib/message';
import { LOGIN_ERRORS } from './loginErrors';

export type LoginMode = 'signIn' | 'register';

export interface LoginFields {
  username: string;
  password: string;
  confirmPassword: string;
  organizationName: string;
}

export function validateLogin(mode: LoginMode, fields: LoginFields): Message | null {
  const required = [fields.username.trim(), fields.password];
  if (mode === 'register') required.push(fields.confirmPassword);
  if (required.some((value) => value === '')) return LOGIN_ERRORS.missingFields;
  if (mode === 'register' && fields.password !== fields.confirmPassword)
    return LOGIN_ERRORS.passwordMismatch;
  return null;
}

/** A registration the server answered with a refusal, as opposed to no answer at all. */
function isRefusal(error: unknown): boolean {
  return error instanceof ApiError && error.status > 0;
}

interface LoginSubmit {
  error: Message | null;
  busy: boolean;
  submit: (mode: LoginMode, fields: LoginFields) => Promise<void>;
  clearError: () => void;
}

export function useLoginSubmit(): LoginSubmit {
  const navigate = useNavigate();
  const login = useAuthStore((state) => state.login);
  const register = useAuthStore((state) => state.register);
  const [error, setError] = useState<Message | null>(null);
  const [busy, setBusy] = useState(false);

  const submit = async (mode: LoginMode, fields: LoginFields): Promise<void> => {
    const invalid = validateLogin(mode, fields);
    setError(invalid);
    if (invalid !== null) return;
    setBusy(true);
    const username = fields.username.trim();
    try {
      if (mode === 'signIn') {
        if (!(await login(username, fields.password))) {
          setError(LOGIN_ERRORS.invalidCredentials);
          return;
        }
        // A second factor keeps the visitor here until the dialog is done.
        if (useAuthStore.getState().requires2FA) return;
      } else {
        const organization = fields.organizationName.trim();
        await register(username, fields.password, organization === '' ? undefined : organization);
      }
      void navigate('/', { replace: true });
    } catch (failure) {
      setError(
        mode === 'register' && isRefusal(failure)
          ? LOGIN_ERRORS.registrationFailed
          : LOGIN_ERRORS.unexpected,
      );
    } finally {
      setBusy(false);
    }
  };

  return { error, busy, submit, clearError: () => setError(null) };
}
