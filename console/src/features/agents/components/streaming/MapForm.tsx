import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { MapRow, MapSettings } from '../../model/streamingTypes';
import { inputClass } from './controls';

interface Props {
  value: MapSettings;
  onChange: (value: MapSettings) => void;
  testid: string;
}

export function MapForm({ value, onChange, testid }: Props): ReactElement {
  const { t } = useTranslation();
  const rows = value.expressions;
  const setRow = (index: number, patch: Partial<MapRow>): void =>
    onChange({
      expressions: rows.map((row, i) => (i === index ? { ...row, ...patch } : row)),
    });
  return (
    <div className="flex flex-col gap-2">
      {rows.map((row, index) => (
        <div key={index} className="flex items-center gap-2">
          <input
            className={inputClass}
            aria-label={t('agents.streaming.map.output', 'Output field')}
            value={row.outputField}
            data-testid={`${testid}-output-${index}`}
            onChange={(event) => setRow(index, { outputField: event.target.value })}
          />
          <span className="text-slate-400">=</span>
          <input
            className={inputClass}
            aria-label={t('agents.streaming.map.expression', 'Expression')}
            value={row.expression}
            data-testid={`${testid}-expression-${index}`}
            onChange={(event) => setRow(index, { expression: event.target.value })}
          />
          <button
            type="button"
            className="rounded px-2 py-1 text-sm text-slate-400 hover:bg-slate-800 disabled:opacity-40"
            disabled={rows.length <= 1}
            onClick={() => onChange({ expressions: rows.filter((_, i) => i !== index) })}
          >
            {t('agents.streaming.remove', 'Remove')}
          </button>
        </div>
      ))}
      <button
        type="button"
        className="self-start text-sm text-indigo-300 hover:text-indigo-200"
        data-testid={`${testid}-add`}
        onClick={() => onChange({ expressions: [...rows, { outputField: '', expression: '' }] })}
      >
        {t('agents.streaming.map.add', '+ Add field')}
      </button>
    </div>
  );
}
