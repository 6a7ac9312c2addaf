import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Trash2 } from 'lucide-react';
import {
  CONDITION_OPERATORS,
  emptyCondition,
  type ConditionOperator,
  type ConditionRow,
} from '../../model/rules';

const small =
  'rounded border border-slate-700 bg-slate-950 px-2 py-1 text-xs text-slate-100 focus:border-indigo-400 focus:outline-none';

interface Props {
  rows: ConditionRow[];
  onChange: (rows: ConditionRow[]) => void;
  testid: string;
}

export function ConditionRows({ rows, onChange, testid }: Props): ReactElement {
  const { t } = useTranslation();
  const operatorLabel = (op: ConditionOperator): string =>
    op === 'matches'
      ? t('agents.rules.opMatches', 'matches (regex)')
      : op === 'IN'
        ? t('agents.rules.opIn', 'IN [list]')
        : op === 'contains'
          ? t('agents.rules.opContains', 'contains')
          : op;
  const change = (index: number, patch: Partial<ConditionRow>): void =>
    onChange(rows.map((row, i) => (i === index ? { ...row, ...patch } : row)));
  return (
    <div className="flex flex-col gap-1" data-testid={testid}>
      {rows.map((row, index) => (
        <div key={index} className="flex flex-wrap items-center gap-1">
          {index > 0 ? (
            <select
              className={small}
              value={row.logic}
              aria-label={t('agents.rules.logic', 'Logic')}
              onChange={(e) => change(index, { logic: e.target.value as ConditionRow['logic'] })}
            >
              <option value="AND">AND</option>
              <option value="OR">OR</option>
            </select>
          ) : null}
          <input
            className={`${small} w-28`}
            value={row.field}
            aria-label={t('agents.rules.field', 'Field')}
            placeholder={t('agents.rules.field', 'Field')}
            onChange={(e) => change(index, { field: e.target.value })}
            data-testid={`${testid}-field-${index}`}
          />
          <select
            className={small}
            value={row.operator}
            aria-label={t('agents.rules.operator', 'Operator')}
            onChange={(e) => change(index, { operator: e.target.value as ConditionOperator })}
            data-testid={`${testid}-operator-${index}`}
          >
            {CONDITION_OPERATORS.map((op) => (
              <option key={op} value={op}>
                {operatorLabel(op)}
              </option>
            ))}
          </select>
          <input
            className={`${small} w-28`}
            value={row.value}
            aria-label={t('agents.rules.value', 'Value')}
            placeholder={t('agents.rules.value', 'Value')}
            onChange={(e) => change(index, { value: e.target.value })}
            data-testid={`${testid}-value-${index}`}
          />
          <button
            type="button"
            aria-label={t('agents.rules.removeCondition', 'Remove condition')}
            className="p-1 text-slate-400 hover:text-rose-400"
            onClick={() => onChange(rows.filter((_, i) => i !== index))}
          >
            <Trash2 aria-hidden="true" className="h-3 w-3" />
          </button>
        </div>
      ))}
      <button
        type="button"
        className="self-start text-xs text-indigo-300 hover:underline"
        onClick={() => onChange([...rows, emptyCondition()])}
        data-testid={`${testid}-add`}
      >
        {t('agents.rules.addCondition', '+ Add condition')}
      </button>
    </div>
  );
}
