import { useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { messageText } from '../../../../lib/message';
import { joinIssues } from '../../model/operatorValidation';
import { parseOperatorPaste } from '../../model/operatorPaste';
import type { Operator } from '../../model/streamingTypes';
import { inputClass } from './controls';

interface Props {
  onApply: (operators: Operator[]) => void;
  testid: string;
}

/** A raw operators[] JSON box for chains the form cannot express. */
export function AdvancedPastePanel({ onApply, testid }: Props): ReactElement {
  const { t } = useTranslation();
  const [text, setText] = useState('');
  const [error, setError] = useState<string | null>(null);
  const apply = (): void => {
    const result = parseOperatorPaste(text);
    if (!result.ok) {
      setError(joinIssues(result.issues.map((issue) => messageText(t, issue))));
      return;
    }
    setError(null);
    onApply(result.operators);
  };
  return (
    <details className="rounded-md border border-slate-700 p-3" data-testid={`${testid}-advanced`}>
      <summary className="cursor-pointer text-sm text-slate-300">
        {t('agents.streaming.paste.title', 'Advanced — paste operators[] JSON')}
      </summary>
      <div className="mt-3 flex flex-col gap-2">
        <textarea
          className={`${inputClass} min-h-32 font-mono`}
          aria-label={t('agents.streaming.paste.label', 'Operators JSON')}
          value={text}
          data-testid={`${testid}-advanced-json`}
          onChange={(event) => setText(event.target.value)}
        />
        {error ? (
          <p
            role="alert"
            className="text-sm whitespace-pre-line text-red-300"
            data-testid={`${testid}-advanced-error`}
          >
            {error}
          </p>
        ) : null}
        <button
          type="button"
          className="self-start rounded-md bg-indigo-600 px-3 py-1.5 text-sm text-white hover:bg-indigo-500"
          data-testid={`${testid}-advanced-apply`}
          onClick={apply}
        >
          {t('agents.streaming.paste.apply', 'Apply operators')}
        </button>
      </div>
    </details>
  );
}
