import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';
import { primaryButton, secondaryButton } from './SetupCard';

export function SetupCompleted(): ReactElement {
  const { t } = useTranslation();
  return (
    <div className="flex flex-col items-center gap-4 text-center">
      <h1 className="text-xl font-semibold text-slate-100">
        {t('setup.completed.title', 'Setup already completed')}
      </h1>
      <p className="text-sm text-slate-400">
        {t(
          'setup.completed.description',
          'This Orvex installation already has an administrator. Sign in to continue.',
        )}
      </p>
      <div className="flex gap-2">
        <Link to="/" className={secondaryButton}>
          {t('setup.completed.dashboard', 'Go to dashboard')}
        </Link>
        <Link to="/login" className={primaryButton}>
          {t('setup.completed.signIn', 'Sign in')}
        </Link>
      </div>
    </div>
  );
}
