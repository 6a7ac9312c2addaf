import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Plus, Trash2 } from 'lucide-react';
import {
  FILTER_OPS,
  emptyClause,
  removeClause,
  takesValue,
  type FilterClause,
  type FilterDraft,
  type FilterOp,
} from '../../model/stateFilter';
import { buttonClass, inputClass } from './styles';

interface Props {
  value: FilterDraft;
  onChange: (next: FilterDraft) => void;
}

function useOpLabels(): Record<FilterOp, string> {
  const { t } = useTranslation();
  return {
    eq: t('agents.state.filter.op.eq', '= equals'),
    neq: t('agents.state.filter.op.neq', '≠ not equals'),
    gt: t('agents.state.filter.op.gt', '> greater than'),
    gte: t('agents.state.filter.op.gte', '≥ ≥'),
    lt: t('agents.state.filter.op.lt', '< less than'),
    lte: t('agents.state.filter.op.lte', '≤ ≤'),
    contains: t('agents.state.filter.op.contains', 'contains'),
    in: t('agents.state.filter.op.in', 'in [a,b,c]'),
    exists: t('agents.state.filter.op.exists', 'exists'),
    notexists: t('agents.state.filter.op.notexists', 'does not exist'),
  };
}

interface RowProps {
  clause: FilterClause;
  index: number;
  labels: Record<FilterOp, string>;
  onChange: (next: FilterClause) => void;
  onRemove: () => void;
}

function ClauseRow({ clause, index, labels, onChange, onRemove }: RowProps): ReactElement {
  const { t } = useTranslation();
  const n = index + 1;
  return (
    <li className="flex flex-wrap items-center gap-2">
      <input
        className={inputClass}
        value={clause.field}
        onChange={(e) => onChange({ ...clause, field: e.target.value })}
        placeholder={t('agents.state.filter.fieldPlaceholder', 'field')}
        aria-label={t('agents.state.filter.field', 'Field of clause {{n}}', { n })}
      />
      <select
        className={inputClass}
        value={clause.op}
        onChange={(e) => onChange({ ...clause, op: e.target.value as FilterOp })}
        aria-label={t('agents.state.filter.operator', 'Operator of clause {{n}}', { n })}
      >
        {FILTER_OPS.map((op) => (
          <option key={op} value={op}>
            {labels[op]}
          </option>
        ))}
      </select>
      {takesValue(clause.op) ? (
        <input
          className={inputClass}
          value={clause.value}
          onChange={(e) => onChange({ ...clause, value: e.target.value })}
          placeholder={
            clause.op === 'in'
              ? t('agents.state.filter.listPlaceholder', 'a, b, c')
              : t('agents.state.filter.valuePlaceholder', 'value')
          }
          aria-label={t('agents.state.filter.value', 'Value of clause {{n}}', { n })}
        />
      ) : null}
      <button
        type="button"
        className={buttonClass}
        onClick={onRemove}
        aria-label={t('agents.state.filter.remove', 'Remove clause {{n}}', { n })}
      >
        <Trash2 aria-hidden="true" className="h-4 w-4" />
      </button>
    </li>
  );
}

/** Clauses of field, operator and value under ALL or ANY, optionally inverted. */
export function StateFilterBuilder({ value, onChange }: Props): ReactElement {
  const { t } = useTranslation();
  const labels = useOpLabels();
  const setClause = (index: number, next: FilterClause) =>
    onChange({ ...value, clauses: value.clauses.map((c, i) => (i === index ? next : c)) });
  return (
    <fieldset className="flex flex-col gap-2">
      <legend className="sr-only">{t('agents.state.filter.legend', 'Filter')}</legend>
      <div className="flex flex-wrap items-center gap-2 text-sm text-slate-300">
        <span>{t('agents.state.filter.match', 'Match')}</span>
        <select
          className={inputClass}
          value={value.combinator}
          onChange={(e) => onChange({ ...value, combinator: e.target.value as 'and' | 'or' })}
          aria-label={t('agents.state.filter.combinator', 'Combinator')}
        >
          <option value="and">{t('agents.state.filter.all', 'ALL (AND)')}</option>
          <option value="or">{t('agents.state.filter.any', 'ANY (OR)')}</option>
        </select>
        <span>
          {t('agents.state.filter.of', 'of {{n}} clause(s)', { n: value.clauses.length })}
        </span>
        <label className="ml-2 inline-flex items-center gap-1">
          <input
            type="checkbox"
            checked={value.negate}
            onChange={(e) => onChange({ ...value, negate: e.target.checked })}
          />
          {t('agents.state.filter.not', 'NOT (invert)')}
        </label>
      </div>
      <ul className="flex flex-col gap-2">
        {value.clauses.map((clause, index) => (
          <ClauseRow
            key={index}
            clause={clause}
            index={index}
            labels={labels}
            onChange={(next) => setClause(index, next)}
            onRemove={() => onChange(removeClause(value, index))}
          />
        ))}
      </ul>
      <div>
        <button
          type="button"
          className={buttonClass}
          onClick={() => onChange({ ...value, clauses: [...value.clauses, emptyClause()] })}
        >
          <Plus aria-hidden="true" className="h-4 w-4" />
          {t('agents.state.filter.add', 'Add clause')}
        </button>
      </div>
    </fieldset>
  );
}
