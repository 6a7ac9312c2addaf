import { useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { newDefaultRule, newRule, type EditingRule } from '../../model/rules';
import { RuleRow } from './RuleRow';

export interface VisualRuleBuilderProps {
  rules: EditingRule[];
  onChange: (rules: EditingRule[]) => void;
  /** The topic new emit actions send to. */
  defaultOutputTopic: string;
}

/** Edits a rule-based agent's rules: conditions built from rows, emit and state actions. */
export function VisualRuleBuilder({
  rules,
  onChange,
  defaultOutputTopic,
}: VisualRuleBuilderProps): ReactElement {
  const { t } = useTranslation();
  const [open, setOpen] = useState<ReadonlySet<number>>(() => new Set([0]));
  const toggle = (index: number): void =>
    setOpen((was) => {
      const next = new Set(was);
      if (next.has(index)) next.delete(index);
      else next.add(index);
      return next;
    });
  const add = (rule: EditingRule): void => {
    setOpen((was) => new Set(was).add(rules.length));
    onChange([...rules, rule]);
  };
  const remove = (index: number): void => {
    setOpen(
      (was) => new Set([...was].filter((i) => i !== index).map((i) => (i > index ? i - 1 : i))),
    );
    onChange(rules.filter((_, i) => i !== index));
  };
  return (
    <div className="flex flex-col gap-2" data-testid="rule-builder">
      <ul className="flex flex-col gap-2">
        {rules.map((rule, index) => (
          <RuleRow
            key={index}
            rule={rule}
            index={index}
            open={open.has(index)}
            defaultOutputTopic={defaultOutputTopic}
            onToggle={() => toggle(index)}
            onChange={(next) => onChange(rules.map((r, i) => (i === index ? next : r)))}
            onRemove={() => remove(index)}
          />
        ))}
      </ul>
      <div className="flex gap-2">
        <button
          type="button"
          className="rounded-md border border-slate-600 px-3 py-1 text-xs text-slate-200 hover:bg-slate-800"
          onClick={() => add(newRule(defaultOutputTopic))}
          data-testid="rule-add"
        >
          {t('agents.rules.addRule', 'Add Rule')}
        </button>
        {rules.some((r) => r.isDefault) ? null : (
          <button
            type="button"
            className="rounded-md border border-slate-600 px-3 py-1 text-xs text-slate-200 hover:bg-slate-800"
            onClick={() => add(newDefaultRule(defaultOutputTopic))}
            data-testid="rule-add-default"
          >
            {t('agents.rules.addDefaultRule', 'Add Default Rule')}
          </button>
        )}
      </div>
    </div>
  );
}
