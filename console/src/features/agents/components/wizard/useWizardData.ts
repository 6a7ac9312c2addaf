import { useEffect, useRef } from 'react';
import {
  useInstalledModels,
  useKnownTopics,
  usePvscDomains,
  useWizardSettings,
  type PvscDomain,
  type WizardSettings,
} from '../../api/wizardSources';
import type { KnownTopic } from '../../model/agentTopics';
import type { WizardState } from '../../model/wizardDraft';

export interface WizardData {
  settings: WizardSettings;
  knownTopics: KnownTopic[];
  installedModels: string[];
  domains: PvscDomain[];
}

const NO_SETTINGS: WizardSettings = { advancedConfiguration: false, llmProvider: '', llmModel: '' };

/** What the wizard reads from the server while open. */
export function useWizardData(open: boolean): WizardData & { modelsReady: boolean } {
  const settings = useWizardSettings(open);
  const topics = useKnownTopics(open);
  const models = useInstalledModels(open);
  const domains = usePvscDomains(open && settings.data?.advancedConfiguration === true);
  return {
    settings: settings.data ?? NO_SETTINGS,
    knownTopics: topics.data ?? [],
    installedModels: models.data ?? [],
    domains: domains.data ?? [],
    modelsReady: models.isFetched && settings.isFetched,
  };
}

/**
 * When LLM is chosen with no provider, fill provider and model once: from the installed local
 * models when there are any, else the global settings fill what is blank.
 */
export function useLlmAutofill(
  state: WizardState,
  data: WizardData & { modelsReady: boolean },
  update: (change: Partial<WizardState>) => void,
  enabled: boolean,
): void {
  const filled = useRef(false);
  const isLlm = enabled && state.engine === 'llm';
  useEffect(() => {
    if (!isLlm) {
      filled.current = false;
      return;
    }
    if (filled.current || !data.modelsReady || state.llmProvider !== '') return;
    filled.current = true;
    const [first] = data.installedModels;
    if (first !== undefined) update({ llmProvider: 'ollama', llmModel: state.llmModel || first });
    else
      update({
        llmProvider: data.settings.llmProvider,
        llmModel: state.llmModel || data.settings.llmModel,
      });
  }, [isLlm, data, state.llmProvider, state.llmModel, update]);
}
