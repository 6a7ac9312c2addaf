import type { TFunction } from 'i18next';
import type { Aggregator } from '../../model/durations';
import type { OnFailure } from '../../model/streamingTypes';
import type { Choice } from './controls';

// Choice lists shared by several subforms.

export function aggregatorChoices(t: TFunction): Choice<Aggregator>[] {
  return [
    { value: 'count', label: t('agents.streaming.aggregator.count', 'Count') },
    { value: 'sum', label: t('agents.streaming.aggregator.sum', 'Sum') },
    { value: 'avg', label: t('agents.streaming.aggregator.avg', 'Average') },
    { value: 'min', label: t('agents.streaming.aggregator.min', 'Minimum') },
    { value: 'max', label: t('agents.streaming.aggregator.max', 'Maximum') },
    {
      value: 'distinctCount',
      label: t('agents.streaming.aggregator.distinctCount', 'Distinct count'),
    },
  ];
}

export function failureChoices(t: TFunction): Choice<OnFailure>[] {
  return [
    { value: 'EMIT_ERROR', label: t('agents.streaming.failure.emitError', 'Emit error event') },
    { value: 'DROP', label: t('agents.streaming.failure.drop', 'Drop the event') },
    {
      value: 'PASS_THROUGH',
      label: t('agents.streaming.failure.passThrough', 'Pass through unchanged'),
    },
  ];
}
