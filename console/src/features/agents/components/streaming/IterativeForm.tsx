import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { IterativeSettings } from '../../model/streamingTypes';
import { Grid, NumberInput, TextInput } from './controls';

interface Props {
  value: IterativeSettings;
  onChange: (value: IterativeSettings) => void;
  testid: string;
}

export function IterativeForm({ value, onChange, testid }: Props): ReactElement {
  const { t } = useTranslation();
  const set = (patch: Partial<IterativeSettings>): void => onChange({ ...value, ...patch });
  return (
    <Grid>
      <NumberInput
        label={t('agents.streaming.iterative.max', 'Maximum iterations')}
        value={value.maxIterations}
        bounds={{ min: 1 }}
        testid={`${testid}-max`}
        onChange={(n) => set({ maxIterations: n ?? 1 })}
      />
      <NumberInput
        label={t('agents.streaming.iterative.threshold', 'Convergence threshold')}
        value={value.convergenceThreshold}
        bounds={{ min: 0, integer: false, step: 0.001 }}
        testid={`${testid}-threshold`}
        onChange={(n) => set({ convergenceThreshold: n ?? 0 })}
      />
      <TextInput
        label={t('agents.streaming.iterative.signal', 'External signal topic (optional)')}
        value={value.externalSignalTopic}
        testid={`${testid}-signal`}
        onChange={(externalSignalTopic) => set({ externalSignalTopic })}
      />
      <TextInput
        label={t('agents.streaming.iterative.operatorId', 'Loop id')}
        value={value.operatorId}
        testid={`${testid}-loop`}
        onChange={(operatorId) => set({ operatorId })}
      />
    </Grid>
  );
}
