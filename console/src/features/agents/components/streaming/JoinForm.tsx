import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { JoinSettings } from '../../model/streamingTypes';
import { Grid, NumberInput, TextInput } from './controls';

interface Props {
  value: JoinSettings;
  onChange: (value: JoinSettings) => void;
  testid: string;
}

export function JoinForm({ value, onChange, testid }: Props): ReactElement {
  const { t } = useTranslation();
  const set = (patch: Partial<JoinSettings>): void => onChange({ ...value, ...patch });
  return (
    <Grid>
      <TextInput
        label={t('agents.streaming.join.left', 'Left topic')}
        value={value.leftTopic}
        testid={`${testid}-left`}
        onChange={(leftTopic) => set({ leftTopic })}
      />
      <TextInput
        label={t('agents.streaming.join.right', 'Right topic')}
        value={value.rightTopic}
        testid={`${testid}-right`}
        onChange={(rightTopic) => set({ rightTopic })}
      />
      <TextInput
        label={t('agents.streaming.join.key', 'Join key')}
        value={value.joinKey}
        testid={`${testid}-key`}
        onChange={(joinKey) => set({ joinKey })}
      />
      <NumberInput
        label={t('agents.streaming.join.window', 'Join window (seconds)')}
        value={value.windowSeconds}
        bounds={{ min: 1 }}
        testid={`${testid}-window`}
        onChange={(n) => set({ windowSeconds: n ?? 1 })}
      />
    </Grid>
  );
}
