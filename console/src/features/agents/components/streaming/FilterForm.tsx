import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { FilterSettings } from '../../model/streamingTypes';
import { TextInput } from './controls';

interface Props {
  value: FilterSettings;
  onChange: (value: FilterSettings) => void;
  testid: string;
}

export function FilterForm({ value, onChange, testid }: Props): ReactElement {
  const { t } = useTranslation();
  return (
    <TextInput
      label={t('agents.streaming.filter.condition', 'Condition')}
      hint={t(
        'agents.streaming.filter.hint',
        'Events for which the condition is false are dropped.',
      )}
      value={value.condition}
      testid={`${testid}-condition`}
      onChange={(condition) => onChange({ condition })}
    />
  );
}
