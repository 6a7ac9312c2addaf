import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { AsyncEnrichSettings, Ordering } from '../../model/streamingTypes';
import { failureChoices } from './choices';
import { Grid, NumberInput, SelectInput, TextInput } from './controls';

interface Props {
  value: AsyncEnrichSettings;
  onChange: (value: AsyncEnrichSettings) => void;
  testid: string;
}

export function AsyncEnrichForm({ value, onChange, testid }: Props): ReactElement {
  const { t } = useTranslation();
  const set = (patch: Partial<AsyncEnrichSettings>): void => onChange({ ...value, ...patch });
  return (
    <div className="flex flex-col gap-3">
      <TextInput
        label={t('agents.streaming.async.url', 'Lookup URL')}
        hint={t('agents.streaming.async.urlHint', '{id} is replaced by the event key.')}
        value={value.url}
        testid={`${testid}-url`}
        onChange={(url) => set({ url })}
      />
      <Grid>
        <NumberInput
          label={t('agents.streaming.async.parallelism', 'Concurrent requests')}
          value={value.parallelism}
          bounds={{ min: 1, max: 1000 }}
          testid={`${testid}-parallelism`}
          onChange={(n) => set({ parallelism: n ?? 1 })}
        />
        <NumberInput
          label={t('agents.streaming.async.timeout', 'Timeout (ms)')}
          value={value.timeoutMs}
          bounds={{ min: 1 }}
          testid={`${testid}-timeout`}
          onChange={(n) => set({ timeoutMs: n ?? 1 })}
        />
        <NumberInput
          label={t('agents.streaming.async.retries', 'Retries')}
          value={value.maxRetries}
          bounds={{ min: 0, max: 10 }}
          testid={`${testid}-retries`}
          onChange={(n) => set({ maxRetries: n ?? 0 })}
        />
        <NumberInput
          label={t('agents.streaming.async.queue', 'Backlog (queued events)')}
          value={value.queueSize}
          bounds={{ min: 1 }}
          testid={`${testid}-queue`}
          onChange={(n) => set({ queueSize: n ?? 1 })}
        />
        <SelectInput<Ordering>
          label={t('agents.streaming.async.ordering', 'Ordering')}
          value={value.ordering}
          testid={`${testid}-ordering`}
          choices={[
            {
              value: 'PRESERVE_INPUT',
              label: t('agents.streaming.async.preserve', 'Preserve input order (slower)'),
            },
            {
              value: 'UNORDERED',
              label: t('agents.streaming.async.unordered', 'Emit as completed (faster)'),
            },
          ]}
          onChange={(ordering) => set({ ordering })}
        />
        <SelectInput
          label={t('agents.streaming.onFailure', 'On failure')}
          value={value.onFailure}
          choices={failureChoices(t)}
          testid={`${testid}-failure`}
          onChange={(onFailure) => set({ onFailure })}
        />
      </Grid>
    </div>
  );
}
