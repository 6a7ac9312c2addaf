import { useState, type FormEvent, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { messageText } from '../../../../lib/message';
import { TextField } from '../../../../shared/ui/TextField';
import { useLoginSubmit, type LoginFields, type LoginMode } from './useLoginSubmit';

const emptyFields: LoginFields = {
  username: '',
  password: '',
  confirmPassword: '',
  organizationName: '',
};

export function LoginForm({ mode }: { mode: LoginMode }): ReactElement {
  const { t } = useTranslation();
  const [fields, setFields] = useState(emptyFields);
  const { error, busy, submit } = useLoginSubmit();
  const register = mode === 'register';
  const field =
    (name: keyof LoginFields) =>
    (value: string): void =>
      setFields((current) => ({ ...current, [name]: value }));
  const onSubmit = (event: FormEvent): void => {
    event.preventDefault();
    void submit(mode, fields);
  };

  return (
    <form onSubmit={onSubmit} className="flex flex-col gap-4" noValidate>
      <TextField
        label={t('login.username', 'Username')}
        value={fields.username}
        onChange={field('username')}
        autoComplete="username"
      />
      <TextField
        label={t('login.password', 'Password')}
        type="password"
        value={fields.password}
        onChange={field('password')}
        autoComplete={register ? 'new-password' : 'current-password'}
      />
      {register ? (
        <>
          <TextField
            label={t('login.confirmPassword', 'Confirm password')}
            type="password"
            value={fields.confirmPassword}
            onChange={field('confirmPassword')}
            autoComplete="new-password"
          />
          <TextField
            label={t('login.organizationName', 'Organization name (optional)')}
            value={fields.organizationName}
            onChange={field('organizationName')}
            autoComplete="organization"
          />
        </>
      ) : null}
      {error ? (
        <p role="alert" className="text-sm text-rose-400">
          {messageText(t, error)}
        </p>
      ) : null}
      <button
        type="submit"
        disabled={busy}
        className="rounded-md bg-indigo-600 px-4 py-2 text-sm font-medium text-white hover:bg-indigo-600 disabled:opacity-60"
      >
        {register ? t('login.createAccount', 'Create account') : t('login.signIn', 'Sign in')}
      </button>
    </form>
  );
}
