import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { AggregateSettings } from '../../model/streamingTypes';
import { aggregatorChoices } from './choices';
import { Grid, SelectInput, TextInput } from './controls';

interface Props {
  value: AggregateSettings;
  onChange: (value: AggregateSettings) => void;
  testid: string;
}

function optional(text: string): string | undefined {
  return text === '' ? undefined : text;
}

export function AggregateForm({ value, onChange, testid }: Props): ReactElement {
  const { t } = useTranslation();
  const set = (patch: Partial<AggregateSettings>): void => onChange({ ...value, ...patch });
  return (
    <Grid>
      <SelectInput
        label={t('agents.streaming.aggregator.label', 'Aggregator')}
        value={value.aggregator}
        choices={aggregatorChoices(t)}
        testid={`${testid}-aggregator`}
        onChange={(aggregator) => set({ aggregator })}
      />
      {value.aggregator === 'count' ? null : (
        <TextInput
          label={t('agents.streaming.aggregateField', 'Field to aggregate')}
          value={value.aggregateField ?? ''}
          placeholder="value"
          testid={`${testid}-field`}
          onChange={(text) => set({ aggregateField: optional(text) })}
        />
      )}
      <TextInput
        label={t('agents.streaming.keyField', 'Key field (optional)')}
        value={value.keyField ?? ''}
        testid={`${testid}-key`}
        onChange={(text) => set({ keyField: optional(text) })}
      />
      <TextInput
        label={t('agents.streaming.outputField', 'Output field (optional)')}
        value={value.outputField ?? ''}
        placeholder={value.aggregator}
        testid={`${testid}-output`}
        onChange={(text) => set({ outputField: optional(text) })}
      />
    </Grid>
  );
}
