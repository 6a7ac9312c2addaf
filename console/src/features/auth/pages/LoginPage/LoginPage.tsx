import { lazy, Suspense, useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { useAuthStore } from '../../../../lib/session/authStore';
import { LoginForm } from './LoginForm';
import { useLoginGate } from './useLoginGate';
import type { LoginMode } from './useLoginSubmit';

// Shown on demand only, so it and the dialog primitive stay out of the entry module.
const TwoFactorDialog = lazy(async () => ({
  default: (await import('./TwoFactorDialog')).TwoFactorDialog,
}));

export default function LoginPage(): ReactElement {
  const { t } = useTranslation();
  useLoginGate();
  const requires2FA = useAuthStore((state) => state.requires2FA);
  const [mode, setMode] = useState<LoginMode>('signIn');
  const register = mode === 'register';

  return (
    <div className="flex min-h-screen items-center justify-center bg-slate-950 p-4">
      <div className="w-full max-w-sm rounded-xl border border-slate-800 bg-slate-900 p-8 shadow-xl">
        <p className="text-center text-2xl font-bold text-indigo-400">{t('brand.name', 'Orvex')}</p>
        <h1 className="mt-2 mb-6 text-center text-lg font-semibold text-slate-100">
          {register
            ? t('login.registerTitle', 'Create your account')
            : t('login.title', 'Sign in to your account')}
        </h1>
        {/* A new form per mode, so no message or field carries over. */}
        <LoginForm key={mode} mode={mode} />
        <button
          type="button"
          onClick={() => setMode(register ? 'signIn' : 'register')}
          className="mt-4 w-full text-center text-sm text-indigo-300 hover:text-indigo-200"
        >
          {register
            ? t('login.toSignIn', 'Already have an account? Sign in')
            : t('login.toRegister', "Don't have an account? Create one")}
        </button>
      </div>
      {requires2FA ? (
        <Suspense fallback={null}>
          <TwoFactorDialog />
        </Suspense>
      ) : null}
    </div>
  );
}

export { LoginPage };
