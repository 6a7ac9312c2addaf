import { useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { useRuleReview } from '../../api/agentDetail';
import { VisualRuleBuilder } from '../../components/rules/VisualRuleBuilder';
import { parseRulesJson, rulesAsJson, rulesForReview, type EditForm } from '../../model/inlineEdit';
import { toEditingRules } from '../../model/rules';
import { inputClass, type FormChange } from './EngineFields';
import { ExamplesList } from './ExamplesList';
import { RULE_EXAMPLES } from './examples';
import { buttonClass } from './Section';

function RuleReview({ form }: { form: EditForm }): ReactElement {
  const { t, i18n } = useTranslation();
  const review = useRuleReview();
  const ask = (): void => {
    const { rules, stopOnFirstMatch } = rulesForReview(form);
    review.mutate({
      engineType: form.engine,
      inputTopic: form.inputTopic.trim(),
      outputTopic: form.outputTopic.trim(),
      description: form.description,
      rules,
      stopOnFirstMatch,
      locale: i18n.language,
    });
  };
  const warnings = review.data?.warnings ?? [];
  return (
    <div className="flex flex-col gap-2 text-sm" aria-live="polite">
      <button
        type="button"
        className={`${buttonClass} self-start`}
        onClick={ask}
        disabled={review.isPending}
      >
        {t('agents.detail.review.button', 'Review with AI')}
      </button>
      {review.error ? (
        <p className="text-amber-300">
          {t(
            'agents.detail.review.unavailable',
            'AI review is unavailable right now — saving will still work.',
          )}
        </p>
      ) : null}
      {review.data && warnings.length > 0 ? (
        <div className="rounded-md border border-amber-800 bg-amber-950/40 p-2 text-amber-100">
          <p className="font-medium">
            {t('agents.detail.review.issues', 'AI review found possible issues')}
          </p>
          <ul className="ml-4 list-disc">
            {warnings.map((warning, i) => (
              <li key={i}>{warning}</li>
            ))}
          </ul>
          <p className="mt-1 text-xs">
            {t(
              'agents.detail.review.advisory',
              'You can still save — the AI audit is advisory only.',
            )}
          </p>
        </div>
      ) : null}
      {review.data && warnings.length === 0 ? (
        <p className="text-emerald-300">
          {t('agents.detail.review.clean', 'AI review found no obvious issues.')}
        </p>
      ) : null}
    </div>
  );
}

/** The rule editor with its JSON switch, examples and the advisory AI review. */
export function RulesFields({
  form,
  onChange,
}: {
  form: EditForm;
  onChange: FormChange;
}): ReactElement {
  const { t } = useTranslation();
  const [unparsed, setUnparsed] = useState(false);
  const toJson = (): void => {
    setUnparsed(false);
    onChange({ rulesMode: 'json', rulesJson: rulesAsJson(form.rules, form.stopOnFirstMatch) });
  };
  const toVisual = (): void => {
    const parsed = parseRulesJson(form.rulesJson);
    if (!parsed) {
      setUnparsed(true);
      onChange({ rulesMode: 'visual' });
      return;
    }
    setUnparsed(false);
    onChange({
      rulesMode: 'visual',
      rules: toEditingRules(parsed.rules),
      ...(parsed.stopOnFirstMatch !== undefined
        ? { stopOnFirstMatch: parsed.stopOnFirstMatch }
        : {}),
    });
  };
  return (
    <div className="flex flex-col gap-3">
      <div className="flex items-center gap-4">
        <label className="flex items-center gap-2 text-sm text-slate-300">
          <input
            type="checkbox"
            checked={form.stopOnFirstMatch}
            onChange={(e) => onChange({ stopOnFirstMatch: e.target.checked })}
          />
          stopOnFirstMatch
        </label>
        <button
          type="button"
          className="ml-auto text-xs text-indigo-300 hover:underline"
          onClick={form.rulesMode === 'json' ? toVisual : toJson}
        >
          {form.rulesMode === 'json'
            ? t('agents.detail.edit.visualEditor', '← Visual editor')
            : t('agents.detail.edit.editJson', 'Edit JSON →')}
        </button>
      </div>
      {unparsed ? (
        <p className="text-xs text-amber-300">
          {t(
            'agents.detail.edit.jsonKept',
            'The JSON did not parse; the visual editor kept its rules.',
          )}
        </p>
      ) : null}
      {form.rulesMode === 'json' ? (
        <label className="flex flex-col gap-1 text-sm text-slate-300">
          {t('agents.detail.edit.rulesJson', 'Rules (JSON)')}
          <textarea
            rows={12}
            spellCheck={false}
            value={form.rulesJson}
            onChange={(e) => onChange({ rulesJson: e.target.value })}
            className={`${inputClass} font-mono text-xs`}
          />
        </label>
      ) : (
        <VisualRuleBuilder
          rules={form.rules}
          onChange={(rules) => onChange({ rules })}
          defaultOutputTopic={form.outputTopic.trim()}
        />
      )}
      <ExamplesList
        examples={RULE_EXAMPLES}
        onUse={(text) => {
          setUnparsed(false);
          onChange({ rulesMode: 'json', rulesJson: text });
        }}
      />
      <RuleReview form={form} />
    </div>
  );
}
