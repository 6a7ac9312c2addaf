import { useState, type FormEvent, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { messageText } from '../../../../lib/message';
import { TextField } from '../../../../shared/ui/TextField';
import { primaryButton } from './SetupCard';
import { passwordStrength } from './setupRules';
import { useCreateAdmin, type AdminFields } from './useCreateAdmin';

function StrengthHint({ password }: { password: string }): ReactElement {
  const { t } = useTranslation();
  const strength = passwordStrength(password);
  const text = {
    short: t('setup.admin.strengthShort', 'At least 8 characters'),
    weak: t('setup.admin.strengthWeak', 'Tip: mix upper-case + digits for a stronger password'),
    strong: t('setup.admin.strengthStrong', 'Strong'),
  }[strength];
  const colour = strength === 'strong' ? 'text-emerald-400' : 'text-amber-300';
  return (
    <p data-testid="strength-hint" className={`text-xs ${colour}`}>
      {text}
    </p>
  );
}

interface Props {
  onCreated: () => void;
  onAlreadyCompleted: () => void;
}

export function AdminStep(props: Props): ReactElement {
  const { t } = useTranslation();
  const [fields, setFields] = useState<AdminFields>({
    username: 'admin',
    password: '',
    confirmPassword: '',
    workspaceName: '',
  });
  const { error, busy, create } = useCreateAdmin(props);
  const field =
    (name: keyof AdminFields) =>
    (value: string): void =>
      setFields((current) => ({ ...current, [name]: value }));
  const onSubmit = (event: FormEvent): void => {
    event.preventDefault();
    void create(fields);
  };

  return (
    <form onSubmit={onSubmit} className="flex flex-col gap-4" noValidate>
      <h1 className="text-xl font-semibold text-slate-100">
        {t('setup.admin.title', 'Create the administrator')}
      </h1>
      <TextField
        label={t('setup.admin.username', 'Username')}
        value={fields.username}
        onChange={field('username')}
        autoComplete="username"
      />
      <TextField
        label={t('setup.admin.password', 'Password')}
        type="password"
        value={fields.password}
        onChange={field('password')}
        autoComplete="new-password"
      />
      <StrengthHint password={fields.password} />
      <TextField
        label={t('setup.admin.confirmPassword', 'Confirm password')}
        type="password"
        value={fields.confirmPassword}
        onChange={field('confirmPassword')}
        autoComplete="new-password"
      />
      <TextField
        label={t('setup.admin.workspace', 'Workspace name (optional)')}
        value={fields.workspaceName}
        onChange={field('workspaceName')}
        autoComplete="organization"
      />
      {error ? (
        <p role="alert" className="text-sm text-rose-400">
          {messageText(t, error)}
        </p>
      ) : null}
      <button type="submit" disabled={busy} className={`self-end ${primaryButton}`}>
        {t('setup.admin.create', 'Create administrator')}
      </button>
    </form>
  );
}
