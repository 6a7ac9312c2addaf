import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useCreateAgent, useUpdateAgent } from '../../api/agentMutations';
import type { Agent } from '../../model/agentRecord';
import type { KnownTopic } from '../../model/agentTopics';
import type { EditingRule } from '../../model/rules';
import { buildAgentBody } from '../../model/wizardBody';
import type { WizardState } from '../../model/wizardDraft';

export interface SubmitInput {
  state: WizardState;
  rules: EditingRule[];
  streamingConfig: Record<string, unknown>;
  advanced: boolean;
  knownTopics: readonly KnownTopic[];
}

export function useWizardSubmit(
  agent: Agent | null | undefined,
  onDone: (agent: Agent) => void,
): { submit: (input: SubmitInput) => void; busy: boolean; error: string; clearError: () => void } {
  const { t } = useTranslation();
  const create = useCreateAgent();
  const save = useUpdateAgent();
  const [error, setError] = useState('');
  const submit = (input: SubmitInput): void => {
    const result = buildAgentBody(input.state, {
      advanced: input.advanced,
      editing: Boolean(agent),
      knownTopics: input.knownTopics,
      rules: input.rules,
      streamingConfig: input.streamingConfig,
    });
    if (!result.ok) {
      setError(t('agents.wizard.required', 'Name and data source are required.'));
      return;
    }
    setError('');
    const fallback = agent
      ? t('agents.wizard.saveFailed', 'Failed to save agent.')
      : t('agents.wizard.createFailed', 'Failed to create agent.');
    const onError = (e: Error): void => setError(e.message || fallback);
    if (agent) save.mutate({ id: agent.id, body: result.body }, { onSuccess: onDone, onError });
    else create.mutate(result.body, { onSuccess: onDone, onError });
  };
  return {
    submit,
    busy: create.isPending || save.isPending,
    error,
    clearError: () => setError(''),
  };
}
