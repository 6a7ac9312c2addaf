import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { useWasmModulesQuery } from '../../api/streamingCatalog';
import type { WasmSettings } from '../../model/streamingTypes';
import { failureChoices } from './choices';
import { Grid, inputClass, Labelled, SelectInput, TextInput } from './controls';

interface Props {
  value: WasmSettings;
  onChange: (value: WasmSettings) => void;
  testid: string;
}

export function WasmForm({ value, onChange, testid }: Props): ReactElement {
  const { t } = useTranslation();
  const modules = useWasmModulesQuery().data ?? [];
  const set = (patch: Partial<WasmSettings>): void => onChange({ ...value, ...patch });
  const label = t('agents.streaming.wasm.module', 'Module');
  const known = modules.includes(value.module);
  return (
    <Grid>
      {modules.length > 0 ? (
        <Labelled label={label}>
          <select
            className={inputClass}
            value={value.module}
            data-testid={`${testid}-module`}
            onChange={(event) => set({ module: event.target.value })}
          >
            <option value="">
              {t('agents.streaming.wasm.selectModule', '— select a module —')}
            </option>
            {known || value.module === '' ? null : (
              <option value={value.module}>{value.module}</option>
            )}
            {modules.map((name) => (
              <option key={name} value={name}>
                {name}
              </option>
            ))}
          </select>
        </Labelled>
      ) : (
        <TextInput
          label={label}
          value={value.module}
          testid={`${testid}-module`}
          onChange={(module) => set({ module })}
        />
      )}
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
