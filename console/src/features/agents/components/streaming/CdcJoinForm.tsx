import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { CdcJoinSettings } from '../../model/streamingTypes';
import { Grid, TextInput } from './controls';

interface Props {
  value: CdcJoinSettings;
  onChange: (value: CdcJoinSettings) => void;
  testid: string;
}

function optional(text: string): string | undefined {
  return text === '' ? undefined : text;
}

export function CdcJoinForm({ value, onChange, testid }: Props): ReactElement {
  const { t } = useTranslation();
  const set = (patch: Partial<CdcJoinSettings>): void => onChange({ ...value, ...patch });
  return (
    <Grid>
      <TextInput
        label={t('agents.streaming.cdc.source', 'CDC source id')}
        value={value.sourceId}
        testid={`${testid}-source`}
        onChange={(sourceId) => set({ sourceId })}
      />
      <TextInput
        label={t('agents.streaming.cdc.key', 'Join key')}
        value={value.joinKey}
        testid={`${testid}-key`}
        onChange={(joinKey) => set({ joinKey })}
      />
      <TextInput
        label={t('agents.streaming.cdc.table', 'Table (optional)')}
        value={value.table ?? ''}
        testid={`${testid}-table`}
        onChange={(text) => set({ table: optional(text) })}
      />
      <TextInput
        label={t('agents.streaming.cdc.backend', 'State backend (optional)')}
        value={value.stateBackend ?? ''}
        testid={`${testid}-backend`}
        onChange={(text) => set({ stateBackend: optional(text) })}
      />
    </Grid>
  );
}
