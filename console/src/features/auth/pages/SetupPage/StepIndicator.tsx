import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';

export const SETUP_STEPS = ['welcome', 'admin', 'ai', 'done'] as const;
export type SetupStep = (typeof SETUP_STEPS)[number];

export function StepIndicator({ current }: { current: SetupStep }): ReactElement {
  const { t } = useTranslation();
  const labels: Record<SetupStep, string> = {
    welcome: t('setup.steps.welcome', 'Welcome'),
    admin: t('setup.steps.admin', 'Admin'),
    ai: t('setup.steps.ai', 'AI'),
    done: t('setup.steps.done', 'Done'),
  };
  const position = SETUP_STEPS.indexOf(current);
  return (
    <ol aria-label={t('setup.steps.label', 'Set-up steps')} className="mb-6 flex gap-2">
      {SETUP_STEPS.map((step, index) => (
        <li
          key={step}
          aria-current={step === current ? 'step' : undefined}
          className={`flex-1 border-t-2 pt-1 text-xs ${index <= position ? 'border-indigo-400 text-indigo-300' : 'border-slate-700 text-slate-400'}`}
        >
          {labels[step]}
        </li>
      ))}
    </ol>
  );
}
