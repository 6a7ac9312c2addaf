import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { primaryButton } from './SetupCard';

export function DoneStep(): ReactElement {
  const { t } = useTranslation();
  const navigate = useNavigate();
  return (
    <div className="flex flex-col gap-4">
      <h1 className="text-xl font-semibold text-slate-100">
        {t('setup.done.title', 'You’re all set')}
      </h1>
      <p className="text-sm text-slate-400">
        {t(
          'setup.done.description',
          'Your administrator account is ready. Start from a template to build your first pipeline.',
        )}
      </p>
      <button
        type="button"
        onClick={() => void navigate('/pipelines/templates', { replace: true })}
        className={`self-end ${primaryButton}`}
      >
        {t('setup.done.openTemplates', 'Browse templates')}
      </button>
    </div>
  );
}
