import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { Modal } from '../../../../shared/ui/Modal';
import type { Agent } from '../../model/agentRecord';
import { deriveTopics } from '../../model/agentTopics';
import { specToConfig, streamingSpecValid } from '../../model/streamingOperation';
import { stepValid } from '../../model/wizardSteps';
import { ConfigureStep } from './ConfigureStep';
import { DescribeStep } from './DescribeStep';
import { EngineStep } from './EngineStep';
import { RestoredBanner, StepHeader, WizardFooter } from './WizardChrome';
import { ReviewStep } from './ReviewStep';
import { useLlmAutofill, useWizardData } from './useWizardData';
import { useWizardState } from './useWizardState';
import { useWizardSubmit } from './useWizardSubmit';

export interface AgentWizardProps {
  open: boolean;
  /** The agent to edit; absent or null creates a new one. */
  agent?: Agent | null;
  /** Heading override, such as the canvas's "Deploy New Agent". */
  title?: string;
  /** Engine chosen up front (a palette item). */
  engine?: string;
  onClose: () => void;
  onSaved: (agent: Agent) => void;
  /** Go to the saved agent's page afterwards (the canvas keeps its own page). */
  navigateOnSave?: boolean;
}

/** Creates or edits an agent in four steps: describe, engine, configure, review. */
export function AgentWizard(props: AgentWizardProps): ReactElement | null {
  const { open, agent, title, engine, onClose, onSaved, navigateOnSave = true } = props;
  const { t } = useTranslation();
  const navigate = useNavigate();
  const model = useWizardState(open, agent, engine);
  const { state, update } = model;
  const data = useWizardData(open);
  useLlmAutofill(state, data, update, !agent);
  const done = (saved: Agent): void => {
    model.reset();
    onSaved(saved);
    onClose();
    if (navigateOnSave) void navigate(`/agents/${encodeURIComponent(saved.id)}`);
  };
  const submitter = useWizardSubmit(agent, done);
  if (!open) return null;

  const advanced = data.settings.advancedConfiguration;
  const topics = deriveTopics({
    name: state.name.trim(),
    dataSource: state.dataSource.trim(),
    mode: state.dataSourceMode,
    isSink: state.isSinkAgent,
    knownTopics: data.knownTopics,
    editing: Boolean(agent),
  });
  const streamingConfig = specToConfig(model.spec) as Record<string, unknown>;
  const step = state.wizardStep;
  const valid = stepValid(step, state, {
    advanced,
    streamingValid: streamingSpecValid(model.spec),
  });
  const go = (next: number): void => {
    submitter.clearError();
    update({ wizardStep: next });
  };
  const submit = (): void =>
    submitter.submit({
      state,
      rules: model.rules,
      streamingConfig,
      advanced,
      knownTopics: data.knownTopics,
    });
  const heading =
    title ??
    (agent
      ? t('agents.wizard.editTitle', 'Edit Agent')
      : t('agents.wizard.createTitle', 'Create New Agent'));
  return (
    <Modal title={heading} onClose={onClose} wide scrollKey={step}>
      <div className="flex flex-col gap-4" data-testid="agent-wizard">
        {model.restored ? (
          <RestoredBanner onKeep={model.keepRestored} onDiscard={model.discard} />
        ) : null}
        <StepHeader step={step} />
        {step === 1 ? (
          <DescribeStep
            state={state}
            knownTopics={data.knownTopics}
            editing={Boolean(agent)}
            update={update}
          />
        ) : null}
        {step === 2 ? <EngineStep state={state} update={update} /> : null}
        {step === 3 ? (
          <ConfigureStep
            state={state}
            rules={model.rules}
            spec={model.spec}
            outputTopic={topics.outputTopic}
            advanced={advanced}
            installedModels={data.installedModels}
            domains={data.domains}
            update={update}
            setRules={model.setRules}
            setSpec={model.setSpec}
          />
        ) : null}
        {step === 4 ? (
          <ReviewStep
            state={state}
            inputTopic={topics.inputTopic}
            outputTopic={topics.outputTopic}
            advanced={advanced}
            streamingConfig={streamingConfig}
          />
        ) : null}
        {submitter.error ? (
          <p role="alert" className="text-sm text-rose-400" data-testid="wizard-error">
            {submitter.error}
          </p>
        ) : null}
        <WizardFooter
          step={step}
          valid={valid}
          editing={Boolean(agent)}
          busy={submitter.busy}
          onBack={() => (step === 1 ? onClose() : go(step - 1))}
          onNext={() => go(step + 1)}
          onSubmit={submit}
        />
      </div>
    </Modal>
  );
}
