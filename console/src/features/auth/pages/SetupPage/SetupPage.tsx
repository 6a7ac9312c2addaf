import { useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { messageText } from '../../../../lib/message';
import { RouteFallback } from '../../../../shared/ui/RouteFallback';
import { AdminStep } from './AdminStep';
import { AiStep } from './AiStep';
import { DoneStep } from './DoneStep';
import { SetupCard } from './SetupCard';
import { SetupCompleted } from './SetupCompleted';
import { StepIndicator, type SetupStep } from './StepIndicator';
import { useSetupStatus } from './useSetupStatus';
import { WelcomeStep } from './WelcomeStep';

function Wizard({ onAlreadyCompleted }: { onAlreadyCompleted: () => void }): ReactElement {
  const [step, setStep] = useState<SetupStep>('welcome');
  return (
    <>
      <StepIndicator current={step} />
      {step === 'welcome' ? <WelcomeStep onNext={() => setStep('admin')} /> : null}
      {step === 'admin' ? (
        <AdminStep onCreated={() => setStep('ai')} onAlreadyCompleted={onAlreadyCompleted} />
      ) : null}
      {step === 'ai' ? <AiStep onNext={() => setStep('done')} /> : null}
      {step === 'done' ? <DoneStep /> : null}
    </>
  );
}

export default function SetupPage(): ReactElement {
  const { t } = useTranslation();
  const [status, markCompleted] = useSetupStatus();
  if (status.kind === 'checking') return <RouteFallback />;
  return (
    <SetupCard>
      {status.kind === 'unreachable' ? (
        <p role="alert" className="text-center text-sm text-rose-400">
          {messageText(t, status.problem)}
        </p>
      ) : null}
      {status.kind === 'completed' ? <SetupCompleted /> : null}
      {status.kind === 'wizard' ? <Wizard onAlreadyCompleted={markCompleted} /> : null}
    </SetupCard>
  );
}

export { SetupPage };
