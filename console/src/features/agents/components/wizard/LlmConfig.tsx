import { useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { McpToolPicker } from '../../../plugins/components/McpToolPicker';
import type { WizardState } from '../../model/wizardDraft';
import { Field, inputClass } from './fields';

const MODEL_SUGGESTIONS: Record<string, readonly string[]> = {
  openai: ['gpt-4o', 'gpt-4o-mini', 'gpt-4-turbo'],
  anthropic: ['claude-sonnet-4-20250514', 'claude-haiku-4-5-20251001'],
  google: ['gemini-pro'],
  mistral: ['mistral-large', 'mistral-small'],
};

/** The models offered for a provider: the installed ones for Ollama, a fixed list otherwise. */
export function modelSuggestions(
  provider: string,
  installed: readonly string[],
): readonly string[] {
  return provider === 'ollama' ? installed : (MODEL_SUGGESTIONS[provider] ?? []);
}

interface Props {
  state: WizardState;
  installedModels: readonly string[];
  update: (change: Partial<WizardState>) => void;
}

const none = (): void => undefined;

export function LlmConfig({ state, installedModels, update }: Props): ReactElement {
  const { t } = useTranslation();
  const [example, setExample] = useState(false);
  const providers: [string, string][] = [
    ['', t('agents.wizard.providerGlobal', 'Use global settings')],
    ['ollama', t('agents.wizard.providerOllama', 'Ollama (Local)')],
    ['openai', 'Openai'],
    ['anthropic', 'Anthropic'],
    ['google', 'Google'],
    ['mistral', 'Mistral'],
  ];
  const suggestions = modelSuggestions(state.llmProvider, installedModels);
  return (
    <div className="flex flex-col gap-4">
      <Field label={t('agents.wizard.provider', 'Provider')}>
        <select
          className={inputClass}
          value={state.llmProvider}
          onChange={(e) => update({ llmProvider: e.target.value })}
          data-testid="wizard-llm-provider"
        >
          {providers.map(([value, label]) => (
            <option key={value} value={value}>
              {label}
            </option>
          ))}
        </select>
      </Field>
      <Field label={t('agents.wizard.model', 'Model')}>
        <input
          className={inputClass}
          list="agent-wizard-models"
          value={state.llmModel}
          onChange={(e) => update({ llmModel: e.target.value })}
          data-testid="wizard-llm-model"
        />
        <datalist id="agent-wizard-models">
          {suggestions.map((model) => (
            <option key={model} value={model} />
          ))}
        </datalist>
      </Field>
      <Field label={t('agents.wizard.instructions', 'Instructions')}>
        <textarea
          className={inputClass}
          rows={5}
          value={state.llmInstructions}
          onChange={(e) => update({ llmInstructions: e.target.value })}
          placeholder={t(
            'agents.wizard.instructionsPlaceholder',
            'Tell the agent what to decide for each event.',
          )}
          data-testid="wizard-llm-instructions"
        />
      </Field>
      <button
        type="button"
        className="self-start text-xs text-indigo-300 hover:underline"
        aria-expanded={example}
        onClick={() => setExample((v) => !v)}
      >
        {t('agents.wizard.showExample', 'Show me an example')}
      </button>
      {example ? (
        <div className="flex flex-col gap-2 rounded-md border border-slate-700 bg-slate-950 p-3 text-xs text-slate-300">
          <p>
            {t(
              'agents.wizard.exampleIntro',
              'Say who the agent is, what each event holds and what to answer.',
            )}
          </p>
          <p className="italic">
            {t(
              'agents.wizard.exampleText',
              'You check card payments. Each event has amount, country and cardAge. Answer FRAUD when the amount is above 1000 and the card is less than a day old, otherwise OK, with one sentence of reason.',
            )}
          </p>
          <p>
            {t(
              'agents.wizard.exampleTips',
              'Name the fields you rely on, give the exact words to answer with, and say what to do when data is missing.',
            )}
          </p>
        </div>
      ) : null}
      <div className="flex flex-col gap-1">
        <span className="text-sm text-slate-300">
          {t('agents.wizard.installedTools', 'Installed tools')}
        </span>
        <McpToolPicker selected={[]} onChange={none} readOnly testidPrefix="wizard-llm-tools" />
      </div>
    </div>
  );
}
