import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';

export function StepHeader({ step }: { step: number }): ReactElement {
  const { t } = useTranslation();
  const names = [
    t('agents.wizard.stepDescribe', 'Describe'),
    t('agents.wizard.stepEngine', 'Engine'),
    t('agents.wizard.stepConfigure', 'Configure'),
    t('agents.wizard.stepReview', 'Review'),
  ];
  return (
    <ol className="flex gap-2 text-xs" aria-label={t('agents.wizard.steps', 'Steps')}>
      {names.map((name, index) => {
        const current = index + 1 === step;
        return (
          <li
            key={name}
            aria-current={current ? 'step' : undefined}
            className={`flex-1 rounded border px-2 py-1 text-center ${current ? 'border-indigo-400 text-indigo-200' : 'border-slate-700 text-slate-400'}`}
          >
            {index + 1}. {name}
          </li>
        );
      })}
    </ol>
  );
}

export function RestoredBanner({
  onKeep,
  onDiscard,
}: {
  onKeep: () => void;
  onDiscard: () => void;
}): ReactElement {
  const { t } = useTranslation();
  return (
    <div
      role="status"
      className="flex items-start gap-3 rounded-lg border border-sky-700 bg-sky-950/40 p-3 text-sm"
      data-testid="wizard-restored"
    >
      <div className="flex-1">
        <div className="font-medium text-sky-100">
          {t('agents.wizard.restoredTitle', 'Restored from a previous session')}
        </div>
        <div className="text-sky-200/80">
          {t(
            'agents.wizard.restoredBody',
            'Your in-progress agent was brought back so you can keep going.',
          )}
        </div>
      </div>
      <button type="button" className="text-sky-200 hover:underline" onClick={onKeep}>
        {t('agents.wizard.keep', 'Keep')}
      </button>
      <button
        type="button"
        className="text-rose-300 hover:underline"
        onClick={onDiscard}
        data-testid="wizard-discard"
      >
        {t('agents.wizard.discard', 'Discard')}
      </button>
    </div>
  );
}
