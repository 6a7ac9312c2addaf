import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Trash2 } from 'lucide-react';
import { emitAction, stateAction, type RuleAction, type StateOperation } from '../../model/rules';

const small =
  'rounded border border-slate-700 bg-slate-950 px-2 py-1 text-xs text-slate-100 focus:border-indigo-400 focus:outline-none';

interface Props {
  actions: RuleAction[];
  defaultOutputTopic: string;
  onChange: (actions: RuleAction[]) => void;
  testid: string;
}

function ActionFields({
  action,
  onChange,
  testid,
}: {
  action: RuleAction;
  onChange: (a: RuleAction) => void;
  testid: string;
}): ReactElement {
  const { t } = useTranslation();
  if (action.type === 'emit')
    return (
      <>
        <input
          className={`${small} w-36`}
          value={action.target}
          aria-label={t('agents.rules.target', 'Target topic')}
          placeholder={t('agents.rules.target', 'Target topic')}
          onChange={(e) => onChange({ ...action, target: e.target.value })}
          data-testid={`${testid}-target`}
        />
        <input
          className={`${small} w-36`}
          value={action.label}
          aria-label={t('agents.rules.actionDescription', 'Description (optional)')}
          placeholder={t('agents.rules.actionDescription', 'Description (optional)')}
          onChange={(e) => onChange({ ...action, label: e.target.value })}
        />
      </>
    );
  const operations: [StateOperation, string][] = [
    ['set', t('agents.rules.opSet', 'Set value')],
    ['increment', t('agents.rules.opIncrement', 'Increment (+)')],
    ['decrement', t('agents.rules.opDecrement', 'Decrement (-)')],
    ['clear', t('agents.rules.opClear', 'Clear')],
  ];
  return (
    <>
      <input
        className={`${small} w-28`}
        value={action.key}
        aria-label={t('agents.rules.stateKey', 'Key')}
        placeholder={t('agents.rules.stateKey', 'Key')}
        onChange={(e) => onChange({ ...action, key: e.target.value })}
      />
      <select
        className={small}
        value={action.operation}
        aria-label={t('agents.rules.operation', 'Operation')}
        onChange={(e) => onChange({ ...action, operation: e.target.value as StateOperation })}
      >
        {operations.map(([value, label]) => (
          <option key={value} value={value}>
            {label}
          </option>
        ))}
      </select>
      {action.operation === 'clear' ? null : (
        <input
          className={`${small} w-20`}
          value={action.value}
          aria-label={t('agents.rules.value', 'Value')}
          placeholder={t('agents.rules.value', 'Value')}
          onChange={(e) => onChange({ ...action, value: e.target.value })}
        />
      )}
    </>
  );
}

export function ActionRows({ actions, defaultOutputTopic, onChange, testid }: Props): ReactElement {
  const { t } = useTranslation();
  return (
    <div className="flex flex-col gap-1">
      {actions.map((action, index) => (
        <div key={index} className="flex flex-wrap items-center gap-1">
          <span className="w-20 text-xs text-slate-400">
            {action.type === 'emit'
              ? t('agents.rules.emit', 'Emit Event')
              : t('agents.rules.setState', 'Set State')}
          </span>
          <ActionFields
            action={action}
            testid={`${testid}-action-${index}`}
            onChange={(next) => onChange(actions.map((a, i) => (i === index ? next : a)))}
          />
          <button
            type="button"
            aria-label={t('agents.rules.removeAction', 'Remove action')}
            className="p-1 text-slate-400 hover:text-rose-400"
            onClick={() => onChange(actions.filter((_, i) => i !== index))}
          >
            <Trash2 aria-hidden="true" className="h-3 w-3" />
          </button>
        </div>
      ))}
      <div className="flex gap-3">
        <button
          type="button"
          className="text-xs text-indigo-300 hover:underline"
          onClick={() => onChange([...actions, emitAction(defaultOutputTopic)])}
        >
          {t('agents.rules.addEmit', '+ Emit Event')}
        </button>
        <button
          type="button"
          className="text-xs text-indigo-300 hover:underline"
          onClick={() => onChange([...actions, stateAction()])}
        >
          {t('agents.rules.addState', '+ Set State')}
        </button>
      </div>
    </div>
  );
}
