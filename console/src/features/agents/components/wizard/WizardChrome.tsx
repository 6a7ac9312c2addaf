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

interface FooterProps {
  step: number;
  valid: boolean;
  editing: boolean;
  busy: boolean;
  onBack: () => void;
  onNext: () => void;
  onSubmit: () => void;
}

const primary =
  'rounded-md bg-indigo-600 px-4 py-2 text-sm font-medium text-white hover:bg-indigo-500 disabled:opacity-50';

/** "Cancel" or "Back", then "Next" until the last step, which creates or saves. */
export function WizardFooter(props: FooterProps): ReactElement {
  const { step, valid, editing, busy, onBack, onNext, onSubmit } = props;
  const { t } = useTranslation();
  const finalLabel = editing
    ? busy
      ? t('agents.wizard.saving', 'Saving…')
      : t('agents.wizard.save', 'Save changes')
    : busy
      ? t('agents.wizard.creating', 'Creating…')
      : t('agents.wizard.create', 'Create Agent');
  return (
    <div className="flex justify-between gap-2">
      <button
        type="button"
        className="rounded-md border border-slate-600 px-4 py-2 text-sm text-slate-200 hover:bg-slate-800"
        onClick={onBack}
        data-testid="wizard-back"
      >
        {step === 1 ? t('agents.wizard.cancel', 'Cancel') : t('agents.wizard.back', 'Back')}
      </button>
      {step < 4 ? (
        <button
          type="button"
          disabled={!valid}
          className={primary}
          onClick={onNext}
          data-testid="wizard-next"
        >
          {t('agents.wizard.next', 'Next')}
        </button>
      ) : (
        <button
          type="button"
          disabled={busy}
          className={primary}
          onClick={onSubmit}
          data-testid="wizard-submit"
        >
          {finalLabel}
        </button>
      )}
    </div>
  );
}
