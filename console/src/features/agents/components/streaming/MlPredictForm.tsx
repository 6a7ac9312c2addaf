import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { useMlModelsQuery } from '../../api/streamingCatalog';
import { pickModel } from '../../model/mlModelFill';
import type { MlPredictSettings } from '../../model/streamingTypes';
import { failureChoices } from './choices';
import { Grid, inputClass, Labelled, SelectInput, TextInput } from './controls';

interface Props {
  value: MlPredictSettings;
  onChange: (value: MlPredictSettings) => void;
  testid: string;
}

export function MlPredictForm({ value, onChange, testid }: Props): ReactElement {
  const { t } = useTranslation();
  const models = useMlModelsQuery().data ?? [];
  const set = (patch: Partial<MlPredictSettings>): void => onChange({ ...value, ...patch });
  const label = t('agents.streaming.ml.model', 'Model');
  const known = models.some((model) => model.name === value.model);
  return (
    <Grid>
      {models.length > 0 ? (
        <Labelled label={label}>
          <select
            className={inputClass}
            value={value.model}
            data-testid={`${testid}-model`}
            onChange={(event) => onChange(pickModel(value, models, event.target.value))}
          >
            <option value="">{t('agents.streaming.ml.selectModel', '— select a model —')}</option>
            {known || value.model === '' ? null : (
              <option value={value.model}>{value.model}</option>
            )}
            {models.map((model) => (
              <option key={model.name} value={model.name}>
                {model.name}
              </option>
            ))}
          </select>
        </Labelled>
      ) : (
        <TextInput
          label={label}
          value={value.model}
          testid={`${testid}-model`}
          onChange={(model) => set({ model })}
        />
      )}
      <TextInput
        label={t('agents.streaming.ml.inputs', 'Input fields (comma-separated)')}
        value={value.inputFields}
        testid={`${testid}-inputs`}
        onChange={(inputFields) => set({ inputFields })}
      />
      <TextInput
        label={t('agents.streaming.ml.output', 'Prediction field')}
        value={value.outputField}
        testid={`${testid}-output`}
        onChange={(outputField) => set({ outputField })}
      />
      <SelectInput
        label={t('agents.streaming.onFailure', 'On failure')}
        value={value.onFailure}
        choices={failureChoices(t)}
        testid={`${testid}-failure`}
        onChange={(onFailure) => set({ onFailure })}
      />
    </Grid>
  );
}
