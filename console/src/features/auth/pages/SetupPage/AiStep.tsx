import { useState, type FormEvent, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { useSaveLlmSettings } from '../../api/setupQueries';
import { TextField } from '../../../../shared/ui/TextField';
import { primaryButton } from './SetupCard';
import { llmSettingsBody, PROVIDERS, type ProviderId } from './setupRules';

/** Connects a language-model provider; a failed save never blocks finishing the set-up. */
export function AiStep({ onNext }: { onNext: () => void }): ReactElement {
  const { t } = useTranslation();
  const [provider, setProvider] = useState<ProviderId>('skip');
  const [apiKey, setApiKey] = useState('');
  const [model, setModel] = useState('');
  const [missingKey, setMissingKey] = useState(false);
  const save = useSaveLlmSettings();
  const choice = PROVIDERS.find((entry) => entry.id === provider);

  const onSubmit = async (event: FormEvent): Promise<void> => {
    event.preventDefault();
    const body = llmSettingsBody(provider, apiKey, model);
    if (body !== null && body.apiKey === '') {
      setMissingKey(true);
      return;
    }
    // The provider can also be set later on the settings page.
    if (body !== null) await save.mutateAsync(body).catch(() => undefined);
    onNext();
  };

  return (
    <form onSubmit={(event) => void onSubmit(event)} className="flex flex-col gap-4" noValidate>
      <h1 className="text-xl font-semibold text-slate-100">
        {t('setup.ai.title', 'Connect an AI provider')}
      </h1>
      <fieldset className="flex flex-col gap-2">
        <legend className="mb-1 text-sm text-slate-300">
          {t('setup.ai.providerLabel', 'Provider')}
        </legend>
        {PROVIDERS.map((entry) => (
          <label key={entry.id} className="flex items-center gap-2 text-sm text-slate-200">
            <input
              type="radio"
              name="provider"
              value={entry.id}
              checked={provider === entry.id}
              onChange={() => {
                setProvider(entry.id);
                setMissingKey(false);
              }}
            />
            {t(entry.labelKey, entry.label)}
          </label>
        ))}
      </fieldset>
      {provider !== 'skip' && choice ? (
        <>
          <TextField
            label={t('setup.ai.apiKey', 'API key')}
            type="password"
            value={apiKey}
            onChange={setApiKey}
            autoComplete="off"
            placeholder={choice.keyPlaceholder}
          />
          <TextField
            label={t('setup.ai.model', 'Model (optional)')}
            value={model}
            onChange={setModel}
            autoComplete="off"
            placeholder={choice.modelPlaceholder}
          />
        </>
      ) : null}
      {missingKey ? (
        <p role="alert" className="text-sm text-rose-400">
          {t('setup.ai.missingKey', 'Paste an API key or choose Skip')}
        </p>
      ) : null}
      <button type="submit" disabled={save.isPending} className={`self-end ${primaryButton}`}>
        {t('setup.ai.continue', 'Continue')}
      </button>
    </form>
  );
}
