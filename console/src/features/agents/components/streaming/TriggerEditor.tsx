import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { defaultTrigger, type TriggerForm, type TriggerKind } from '../../model/triggers';
import { NumberInput, SelectInput } from './controls';

interface Props {
  value: TriggerForm;
  onChange: (value: TriggerForm) => void;
  testid: string;
  /** A composed trigger's children are offered the simple kinds (a stored nested one stays). */
  nested?: boolean;
}

/** Picks when a window fires: on time, early, late, by count, or two triggers composed. */
export function TriggerEditor({ value, onChange, testid, nested = false }: Props): ReactElement {
  const { t } = useTranslation();
  const kinds = [
    {
      value: 'onTime' as const,
      label: t('agents.streaming.trigger.onTime', 'On time (window end)'),
    },
    { value: 'early' as const, label: t('agents.streaming.trigger.early', 'Early firings') },
    { value: 'late' as const, label: t('agents.streaming.trigger.late', 'Allow late events') },
    { value: 'count' as const, label: t('agents.streaming.trigger.count', 'Every N events') },
    { value: 'composed' as const, label: t('agents.streaming.trigger.composed', 'Composed') },
  ].filter((choice) => !nested || choice.value !== 'composed' || value.kind === 'composed');
  return (
    <div className="flex flex-col gap-2">
      <SelectInput<TriggerKind>
        label={t('agents.streaming.trigger.label', 'Trigger')}
        value={value.kind}
        choices={kinds}
        testid={`${testid}-kind`}
        onChange={(kind) => onChange(defaultTrigger(kind))}
      />
      <TriggerSettings value={value} onChange={onChange} testid={testid} />
    </div>
  );
}

function TriggerSettings({ value, onChange, testid }: Props): ReactElement | null {
  const { t } = useTranslation();
  switch (value.kind) {
    case 'early':
      return (
        <NumberInput
          label={t('agents.streaming.trigger.period', 'Fire every (seconds)')}
          value={value.periodSeconds}
          bounds={{ min: 1 }}
          testid={`${testid}-period`}
          onChange={(n) => onChange({ ...value, periodSeconds: n ?? 1 })}
        />
      );
    case 'late':
      return (
        <NumberInput
          label={t('agents.streaming.trigger.grace', 'Grace period (seconds)')}
          value={value.graceSeconds}
          bounds={{ min: 0 }}
          testid={`${testid}-grace`}
          onChange={(n) => onChange({ ...value, graceSeconds: n ?? 0 })}
        />
      );
    case 'count':
      return (
        <NumberInput
          label={t('agents.streaming.trigger.threshold', 'Events per firing')}
          value={value.threshold}
          bounds={{ min: 1 }}
          testid={`${testid}-threshold`}
          onChange={(n) => onChange({ ...value, threshold: n ?? 1 })}
        />
      );
    case 'composed':
      return <ComposedSettings value={value} onChange={onChange} testid={testid} />;
    default:
      return null;
  }
}

function ComposedSettings({
  value,
  onChange,
  testid,
}: {
  value: Extract<TriggerForm, { kind: 'composed' }>;
  onChange: (value: TriggerForm) => void;
  testid: string;
}): ReactElement {
  const { t } = useTranslation();
  const onTime: TriggerForm = { kind: 'onTime' };
  return (
    <div className="flex flex-col gap-2 border-l border-slate-700 pl-3">
      <SelectInput<'either' | 'both'>
        label={t('agents.streaming.trigger.op', 'Fire when')}
        value={value.op}
        choices={[
          { value: 'either', label: t('agents.streaming.trigger.either', 'Either trigger fires') },
          { value: 'both', label: t('agents.streaming.trigger.both', 'Both triggers fired') },
        ]}
        testid={`${testid}-op`}
        onChange={(op) => onChange({ ...value, op })}
      />
      <TriggerEditor
        nested
        value={value.left ?? onTime}
        testid={`${testid}-left`}
        onChange={(left) => onChange({ ...value, left })}
      />
      <TriggerEditor
        nested
        value={value.right ?? onTime}
        testid={`${testid}-right`}
        onChange={(right) => onChange({ ...value, right })}
      />
    </div>
  );
}
