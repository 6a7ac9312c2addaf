import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { BroadcastJoinSettings, RefreshMode } from '../../model/streamingTypes';
import { Grid, NumberInput, SelectInput, TextInput } from './controls';

interface Props {
  value: BroadcastJoinSettings;
  onChange: (value: BroadcastJoinSettings) => void;
  testid: string;
}

const MIB = 1024 * 1024;

export function BroadcastJoinForm({ value, onChange, testid }: Props): ReactElement {
  const { t } = useTranslation();
  const set = (patch: Partial<BroadcastJoinSettings>): void => onChange({ ...value, ...patch });
  return (
    <Grid>
      <TextInput
        label={t('agents.streaming.broadcast.name', 'Table name')}
        value={value.name}
        testid={`${testid}-table`}
        onChange={(name) => set({ name })}
      />
      <TextInput
        label={t('agents.streaming.broadcast.topic', 'Dimension topic (optional)')}
        value={value.streamingTopic}
        testid={`${testid}-topic`}
        onChange={(streamingTopic) => set({ streamingTopic })}
      />
      <TextInput
        label={t('agents.streaming.broadcast.key', 'Join key field')}
        value={value.joinKeyField}
        testid={`${testid}-key`}
        onChange={(joinKeyField) => set({ joinKeyField })}
      />
      <SelectInput<RefreshMode>
        label={t('agents.streaming.broadcast.refresh', 'Refresh mode')}
        value={value.refreshMode}
        testid={`${testid}-refresh`}
        choices={[
          {
            value: 'explicit',
            label: t(
              'agents.streaming.broadcast.explicit',
              'Explicit — REST /broadcast/reload only',
            ),
          },
          {
            value: 'periodic',
            label: t(
              'agents.streaming.broadcast.periodic',
              'Periodic poll — snapshot every N seconds',
            ),
          },
          {
            value: 'cdc',
            label: t(
              'agents.streaming.broadcast.cdc',
              'CDC — push from a change-data-capture stream',
            ),
          },
        ]}
        onChange={(refreshMode) => set({ refreshMode })}
      />
      {value.refreshMode === 'periodic' ? (
        <NumberInput
          label={t('agents.streaming.broadcast.interval', 'Poll interval (seconds)')}
          value={value.intervalSeconds}
          bounds={{ min: 1 }}
          testid={`${testid}-interval`}
          onChange={(n) => set({ intervalSeconds: n ?? 1 })}
        />
      ) : null}
      <NumberInput
        label={t('agents.streaming.broadcast.maxSize', 'Maximum size (MiB)')}
        value={Math.max(1, Math.round(value.maxBytes / MIB))}
        bounds={{ min: 1 }}
        testid={`${testid}-max-mib`}
        onChange={(n) => set({ maxBytes: (n ?? 1) * MIB })}
      />
    </Grid>
  );
}
