import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { Aggregator } from '../../model/durations';
import { aggregatorChoices } from './choices';
import { SelectInput, TextInput } from './controls';

interface Aggregation {
  aggregator: Aggregator;
  aggregateField?: string;
}

interface Props {
  value: Aggregation;
  onChange: (patch: Aggregation) => void;
  testid: string;
}

/** The aggregator and, unless it counts, the field it reads: shared by windows and aggregates. */
export function AggregationFields({ value, onChange, testid }: Props): ReactElement {
  const { t } = useTranslation();
  return (
    <>
      <SelectInput
        label={t('agents.streaming.aggregator.label', 'Aggregator')}
        value={value.aggregator}
        choices={aggregatorChoices(t)}
        testid={`${testid}-aggregator`}
        onChange={(aggregator) => onChange({ ...value, aggregator })}
      />
      {value.aggregator === 'count' ? null : (
        <TextInput
          label={t('agents.streaming.aggregateField', 'Field to aggregate')}
          value={value.aggregateField ?? ''}
          placeholder="value"
          testid={`${testid}-field`}
          onChange={(text) =>
            onChange({ ...value, aggregateField: text === '' ? undefined : text })
          }
        />
      )}
    </>
  );
}
