import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { ChevronDown, ChevronRight, Trash2 } from 'lucide-react';
import { buildCondition, type EditingRule } from '../../model/rules';
import { ActionRows } from './ActionRows';
import { ConditionRows } from './ConditionRows';

const small =
  'rounded border border-slate-700 bg-slate-950 px-2 py-1 text-xs text-slate-100 focus:border-indigo-400 focus:outline-none';

interface Props {
  rule: EditingRule;
  index: number;
  open: boolean;
  defaultOutputTopic: string;
  onToggle: () => void;
  onChange: (rule: EditingRule) => void;
  onRemove: () => void;
}

export function RuleRow(props: Props): ReactElement {
  const { rule, index, open, defaultOutputTopic, onToggle, onChange, onRemove } = props;
  const { t } = useTranslation();
  const testid = `rule-${index}`;
  const title = rule.label || rule.condition || t('agents.rules.newRule', 'New rule');
  const Chevron = open ? ChevronDown : ChevronRight;
  return (
    <li className="rounded-lg border border-slate-700" data-testid={testid}>
      <div className="flex items-center gap-2 px-3 py-2">
        <button
          type="button"
          aria-expanded={open}
          onClick={onToggle}
          className="flex flex-1 items-center gap-2 text-left text-sm text-slate-200"
        >
          <Chevron aria-hidden="true" className="h-4 w-4 text-slate-400" />
          <span className="text-xs text-slate-400">#{rule.priority}</span>
          {rule.isDefault ? (
            <span className="rounded bg-slate-700 px-1 text-[10px] font-semibold text-slate-200">
              {t('agents.rules.defaultBadge', 'DEFAULT')}
            </span>
          ) : null}
          <span className="truncate">{title}</span>
          <span className="ml-auto text-xs text-slate-400">
            {t('agents.rules.actionCount', '{{count}} actions', { count: rule.actions.length })}
          </span>
        </button>
        <button
          type="button"
          aria-label={t('agents.rules.removeRule', 'Remove rule')}
          className="p-1 text-slate-400 hover:text-rose-400"
          onClick={onRemove}
        >
          <Trash2 aria-hidden="true" className="h-4 w-4" />
        </button>
      </div>
      {open ? (
        <div className="flex flex-col gap-3 border-t border-slate-800 px-3 py-2">
          <div className="flex flex-wrap gap-2">
            <input
              className={`${small} flex-1`}
              value={rule.label}
              aria-label={t('agents.rules.label', 'Label')}
              placeholder={t('agents.rules.label', 'Label')}
              onChange={(e) => onChange({ ...rule, label: e.target.value })}
            />
            <input
              className={`${small} w-20`}
              type="number"
              value={rule.priority}
              aria-label={t('agents.rules.priority', 'Priority')}
              onChange={(e) => onChange({ ...rule, priority: Number(e.target.value) || 0 })}
            />
          </div>
          {rule.isDefault ? null : (
            <>
              <input
                className={small}
                value={rule.condition}
                aria-label={t('agents.rules.condition', 'Condition')}
                onChange={(e) => onChange({ ...rule, condition: e.target.value })}
                data-testid={`${testid}-condition`}
              />
              <ConditionRows
                rows={rule.conditions}
                testid={`${testid}-cond`}
                onChange={(conditions) =>
                  onChange({ ...rule, conditions, condition: buildCondition(conditions) })
                }
              />
            </>
          )}
          <ActionRows
            actions={rule.actions}
            defaultOutputTopic={defaultOutputTopic}
            testid={testid}
            onChange={(actions) => onChange({ ...rule, actions })}
          />
        </div>
      ) : null}
    </li>
  );
}
