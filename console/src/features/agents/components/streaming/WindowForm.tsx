import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { WindowType } from '../../model/durations';
import type { WindowSettings } from '../../model/streamingTypes';
import { AggregationFields } from './AggregationFields';
import { Grid, NumberInput, SelectInput, TextInput } from './controls';
import { TriggerEditor } from './TriggerEditor';

interface Props {
  value: WindowSettings;
  onChange: (value: WindowSettings) => void;
  testid: string;
}

function optional(text: string): string | undefined {
  return text === '' ? undefined : text;
}

export function WindowForm({ value, onChange, testid }: Props): ReactElement {
  const { t } = useTranslation();
  const set = (patch: Partial<WindowSettings>): void => onChange({ ...value, ...patch });
  const size = value.sizeSeconds;
  return (
    <div className="flex flex-col gap-3">
      <Grid>
        <SelectInput<WindowType>
          label={t('agents.streaming.window.type', 'Window type')}
          value={value.type}
          testid={`${testid}-type`}
          choices={[
            { value: 'tumbling', label: t('agents.streaming.window.tumbling', 'Tumbling') },
            { value: 'sliding', label: t('agents.streaming.window.sliding', 'Sliding') },
            { value: 'session', label: t('agents.streaming.window.session', 'Session') },
          ]}
          onChange={(type) => set({ type })}
        />
        {value.type === 'session' ? (
          <NumberInput
            label={t('agents.streaming.window.gap', 'Session gap (seconds)')}
            value={value.sessionGapSeconds ?? size}
            bounds={{ min: 1 }}
            testid={`${testid}-gap`}
            onChange={(n) => set({ sessionGapSeconds: n ?? 1 })}
          />
        ) : (
          <NumberInput
            label={t('agents.streaming.window.size', 'Window size (seconds)')}
            value={size}
            bounds={{ min: 1 }}
            testid={`${testid}-size`}
            onChange={(n) => set({ sizeSeconds: n ?? 1 })}
          />
        )}
        {value.type === 'sliding' ? (
          <NumberInput
            label={t('agents.streaming.window.slide', 'Slide (seconds)')}
            value={value.slideSeconds ?? Math.max(1, Math.floor(size / 2))}
            bounds={{ min: 1 }}
            testid={`${testid}-slide`}
            onChange={(n) => set({ slideSeconds: n ?? 1 })}
          />
        ) : null}
        <TextInput
          label={t('agents.streaming.keyField', 'Key field (optional)')}
          value={value.keyField ?? ''}
          testid={`${testid}-key`}
          onChange={(text) => set({ keyField: optional(text) })}
        />
        <AggregationFields
          value={{ aggregator: value.aggregator, aggregateField: value.aggregateField }}
          testid={testid}
          onChange={set}
        />
        <TextInput
          label={t('agents.streaming.outputField', 'Output field (optional)')}
          value={value.outputField ?? ''}
          placeholder={value.aggregator}
          testid={`${testid}-output`}
          onChange={(text) => set({ outputField: optional(text) })}
        />
      </Grid>
      <TriggerEditor
        value={value.trigger ?? { kind: 'onTime' }}
        testid={`${testid}-trigger`}
        onChange={(trigger) => set({ trigger: trigger.kind === 'onTime' ? undefined : trigger })}
      />
    </div>
  );
}
