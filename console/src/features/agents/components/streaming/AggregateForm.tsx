import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { AggregateSettings } from '../../model/streamingTypes';
import { AggregationFields } from './AggregationFields';
import { Grid, TextInput } from './controls';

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
      <AggregationFields
        value={{ aggregator: value.aggregator, aggregateField: value.aggregateField }}
        testid={testid}
        onChange={set}
      />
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
