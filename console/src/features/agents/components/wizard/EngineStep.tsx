import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { WizardEngine, WizardState } from '../../model/wizardDraft';

export const ENGINE_CARDS: readonly {
  value: WizardEngine;
  labelKey: string;
  label: string;
  descriptionKey: string;
  description: string;
}[] = [
  {
    value: 'rule-based',
    labelKey: 'agents.wizard.engineRules',
    label: 'Rule-based',
    descriptionKey: 'agents.wizard.engineRulesDescription',
    description: 'If-then logic, fast and predictable',
  },
  {
    value: 'llm',
    labelKey: 'agents.wizard.engineLlm',
    label: 'LLM',
    descriptionKey: 'agents.wizard.engineLlmDescription',
    description: 'AI language model reasoning',
  },
  {
    value: 'mcp',
    labelKey: 'agents.wizard.engineMcp',
    label: 'MCP',
    descriptionKey: 'agents.wizard.engineMcpDescription',
    description: 'External MCP server tools',
  },
  {
    value: 'streaming',
    labelKey: 'agents.wizard.engineStreaming',
    label: 'Streaming',
    descriptionKey: 'agents.wizard.engineStreamingDescription',
    description: 'Real-time windowing, joins, CEP — no code',
  },
];

interface Props {
  state: WizardState;
  update: (change: Partial<WizardState>) => void;
}

export function EngineStep({ state, update }: Props): ReactElement {
  const { t } = useTranslation();
  return (
    <div className="flex flex-col gap-4">
      <div
        role="radiogroup"
        aria-label={t('agents.wizard.stepEngine', 'Engine')}
        className="grid grid-cols-2 gap-3"
      >
        {ENGINE_CARDS.map((card) => {
          const chosen = state.engine === card.value;
          return (
            <button
              key={card.value}
              type="button"
              role="radio"
              aria-checked={chosen}
              onClick={() => update({ engine: card.value })}
              data-testid={`wizard-engine-${card.value}`}
              className={`rounded-lg border p-3 text-left ${chosen ? 'border-indigo-400 bg-indigo-950/40' : 'border-slate-700 hover:border-slate-500'}`}
            >
              <div className="text-sm font-semibold text-slate-100">
                {t(card.labelKey, card.label)}
              </div>
              <div className="text-xs text-slate-400">
                {t(card.descriptionKey, card.description)}
              </div>
            </button>
          );
        })}
      </div>
      <label className="flex items-center gap-2 text-sm text-slate-200">
        <input
          type="checkbox"
          checked={state.isSinkAgent}
          onChange={(e) => update({ isSinkAgent: e.target.checked })}
          data-testid="wizard-sink"
        />
        {t('agents.wizard.sink', 'This agent is a sink (no output topic)')}
      </label>
    </div>
  );
}
