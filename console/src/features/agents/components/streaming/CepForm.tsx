import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { CepSettings, CepStep } from '../../model/streamingTypes';
import { Grid, NumberInput, TextInput } from './controls';

interface Props {
  value: CepSettings;
  onChange: (value: CepSettings) => void;
  testid: string;
}

export function CepForm({ value, onChange, testid }: Props): ReactElement {
  const { t } = useTranslation();
  const set = (patch: Partial<CepSettings>): void => onChange({ ...value, ...patch });
  const setStep = (index: number, patch: Partial<CepStep>): void =>
    set({ steps: value.steps.map((step, i) => (i === index ? { ...step, ...patch } : step)) });
  const removeStep = (index: number): void => {
    const steps = value.steps.filter((_, i) => i !== index);
    // A pattern always has a step; the last one removed leaves a step that matches everything.
    set({ steps: steps.length > 0 ? steps : [{ match: 'true', times: 1, withinSeconds: 60 }] });
  };
  return (
    <div className="flex flex-col gap-3">
      <Grid>
        <TextInput
          label={t('agents.streaming.cep.name', 'Pattern name')}
          value={value.name}
          testid={`${testid}-pattern`}
          onChange={(name) => set({ name })}
        />
        <TextInput
          label={t('agents.streaming.cep.action', 'Action')}
          value={value.action}
          testid={`${testid}-action`}
          onChange={(action) => set({ action })}
        />
      </Grid>
      {value.steps.map((step, index) => (
        <fieldset key={index} className="rounded-md border border-slate-700 p-3">
          <legend className="px-1 text-xs text-slate-400">
            {t('agents.streaming.cep.step', 'Step {{n}}', { n: index + 1 })}
          </legend>
          <div className="grid grid-cols-1 gap-2 sm:grid-cols-[2fr_1fr_1fr_auto] sm:items-end">
            <TextInput
              label={t('agents.streaming.cep.match', 'Match')}
              value={step.match}
              testid={`${testid}-match-${index}`}
              onChange={(match) => setStep(index, { match })}
            />
            <NumberInput
              label={t('agents.streaming.cep.times', 'Times')}
              value={step.times}
              bounds={{ min: 1 }}
              testid={`${testid}-times-${index}`}
              onChange={(n) => setStep(index, { times: n ?? 1 })}
            />
            <NumberInput
              label={t('agents.streaming.cep.within', 'Within (seconds)')}
              value={step.withinSeconds}
              bounds={{ min: 1 }}
              testid={`${testid}-within-${index}`}
              onChange={(n) => setStep(index, { withinSeconds: n ?? 1 })}
            />
            <button
              type="button"
              className="rounded px-2 py-2 text-sm text-slate-400 hover:bg-slate-800"
              data-testid={`${testid}-remove-${index}`}
              onClick={() => removeStep(index)}
            >
              {t('agents.streaming.remove', 'Remove')}
            </button>
          </div>
        </fieldset>
      ))}
      <button
        type="button"
        className="self-start text-sm text-indigo-300 hover:text-indigo-200"
        data-testid={`${testid}-add-step`}
        onClick={() =>
          set({ steps: [...value.steps, { match: 'true', times: 1, withinSeconds: 60 }] })
        }
      >
        {t('agents.streaming.cep.addStep', '+ Add step')}
      </button>
    </div>
  );
}
