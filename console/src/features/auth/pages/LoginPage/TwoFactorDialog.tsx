import { useState, type FormEvent, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { useAuthStore } from '../../../../lib/session/authStore';
import { Modal } from '../../../../shared/ui/Modal';
import { messageText, type Message } from '../../../../lib/message';
import { TWO_FACTOR_ERRORS } from './loginErrors';

const CODE_LENGTH = 6;

/** Takes the authenticator code; the sixth digit submits it without a click. */
export function TwoFactorDialog(): ReactElement {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const verify2FA = useAuthStore((state) => state.verify2FA);
  const cancel2FA = useAuthStore((state) => state.cancel2FA);
  const pendingUsername = useAuthStore((state) => state.pendingUsername);
  const [code, setCode] = useState('');
  const [error, setError] = useState<Message | null>(null);
  const [busy, setBusy] = useState(false);

  const verify = async (value: string): Promise<void> => {
    if (value.length !== CODE_LENGTH) {
      setError(TWO_FACTOR_ERRORS.codeLength);
      return;
    }
    if (busy) return;
    setBusy(true);
    setError(null);
    try {
      if (await verify2FA(value)) {
        void navigate('/', { replace: true });
        return;
      }
      setError(TWO_FACTOR_ERRORS.invalidCode);
      setCode('');
    } catch {
      setError(TWO_FACTOR_ERRORS.verificationFailed);
    } finally {
      setBusy(false);
    }
  };

  const onChange = (raw: string): void => {
    const digits = raw.replace(/\D/g, '').slice(0, CODE_LENGTH);
    setCode(digits);
    if (digits.length === CODE_LENGTH) void verify(digits);
  };
  const onSubmit = (event: FormEvent): void => {
    event.preventDefault();
    void verify(code);
  };

  return (
    <Modal title={t('login.twoFactor.title', 'Two-factor authentication')} onClose={cancel2FA}>
      <form onSubmit={onSubmit} className="flex flex-col gap-4" noValidate>
        <p className="text-sm text-slate-400">
          {t('login.twoFactor.prompt', 'Enter the 6-digit code from your authenticator app.')}
          {pendingUsername ? ` (${pendingUsername})` : null}
        </p>
        <label className="flex flex-col gap-1 text-sm text-slate-300">
          {t('login.twoFactor.codeLabel', 'Verification code')}
          <input
            value={code}
            onChange={(event) => onChange(event.target.value)}
            inputMode="numeric"
            autoComplete="one-time-code"
            maxLength={CODE_LENGTH}
            disabled={busy}
            className="rounded-md border border-slate-700 bg-slate-950 px-3 py-2 text-center font-mono text-lg tracking-[0.5em] text-slate-100"
          />
        </label>
        {error ? (
          <p role="alert" className="text-sm text-rose-400">
            {messageText(t, error)}
          </p>
        ) : null}
        <div className="flex justify-end gap-2">
          <button
            type="button"
            onClick={cancel2FA}
            className="rounded-md px-3 py-2 text-sm text-slate-300 hover:bg-slate-800"
          >
            {t('login.twoFactor.cancel', 'Cancel')}
          </button>
          <button
            type="submit"
            disabled={busy}
            className="rounded-md bg-indigo-600 px-4 py-2 text-sm font-medium text-white hover:bg-indigo-600 disabled:opacity-60"
          >
            {t('login.twoFactor.verify', 'Verify')}
          </button>
        </div>
      </form>
    </Modal>
  );
}
