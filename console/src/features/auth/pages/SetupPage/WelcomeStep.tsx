import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { primaryButton } from './SetupCard';

export function WelcomeStep({ onNext }: { onNext: () => void }): ReactElement {
  const { t } = useTranslation();
  return (
    <div className="flex flex-col gap-4">
      <h1 className="text-xl font-semibold text-slate-100">
        {t('setup.welcome.title', 'Welcome to Orvex')}
      </h1>
      <p className="text-sm text-slate-400">
        {t(
          'setup.welcome.description',
          'Let’s get this installation ready: create the administrator account, then optionally connect an AI provider.',
        )}
      </p>
      <button type="button" onClick={onNext} className={`self-end ${primaryButton}`}>
        {t('setup.welcome.start', 'Get started')}
      </button>
    </div>
  );
}
