import { useMemo, useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { messageText } from '../../../../lib/message';
import { Modal } from '../../../../shared/ui/Modal';
import { parseOperatorImport, type ImportFormat } from '../../model/operatorImport';
import { joinIssues } from '../../model/operatorValidation';
import type { Operator } from '../../model/streamingTypes';
import { inputClass } from './controls';

interface Props {
  /** How many operators the form holds now; importing replaces them after a confirmation. */
  existingCount: number;
  onImport: (operators: Operator[]) => void;
  onClose: () => void;
  testid: string;
}

const SAMPLES: Record<ImportFormat, string> = {
  json: '[\n  { "type": "keyBy", "field": "userId" },\n  { "type": "window", "spec": "tumbling(1m)", "aggregations": { "total": "sum(amount)" } }\n]',
  yaml: 'operators:\n  - type: keyBy\n    field: userId\n  - type: window\n    spec: tumbling(1m)\n    aggregations:\n      total: sum(amount)',
};

const FORMATS: ImportFormat[] = ['json', 'yaml'];

/** Pastes an operator chain as JSON or YAML; the form then keeps it verbatim. */
export function OperatorImportDialog({
  existingCount,
  onImport,
  onClose,
  testid,
}: Props): ReactElement {
  const { t } = useTranslation();
  const [format, setFormat] = useState<ImportFormat>('json');
  const [text, setText] = useState('');
  const [confirming, setConfirming] = useState(false);
  // An empty box says what to paste once Import is pressed, not before anything is typed.
  const [attempted, setAttempted] = useState(false);
  const result = useMemo(() => parseOperatorImport(text, format), [text, format]);
  const blank = text.trim() === '';
  const edit = (next: string): void => {
    setText(next);
    setConfirming(false);
  };
  const submit = (): void => {
    setAttempted(true);
    if (!result.ok) return;
    if (existingCount > 0 && !confirming) {
      setConfirming(true);
      return;
    }
    onImport(result.operators);
  };
  return (
    <Modal
      title={t('agents.streaming.import.title', 'Import operators from JSON or YAML')}
      onClose={onClose}
      wide
    >
      <div className="flex flex-col gap-3" data-testid={`${testid}-import-dialog`}>
        <div role="tablist" className="flex gap-1">
          {FORMATS.map((candidate) => (
            <button
              key={candidate}
              type="button"
              role="tab"
              aria-selected={format === candidate}
              data-testid={`${testid}-import-tab-${candidate}`}
              onClick={() => {
                setFormat(candidate);
                setConfirming(false);
              }}
              className={`rounded-md px-3 py-1 text-sm ${format === candidate ? 'bg-indigo-600 text-white' : 'text-slate-300 hover:bg-slate-800'}`}
            >
              {candidate === 'json'
                ? t('agents.streaming.import.tabJson', 'JSON')
                : t('agents.streaming.import.tabYaml', 'YAML')}
            </button>
          ))}
        </div>
        <textarea
          className={`${inputClass} min-h-48 font-mono`}
          aria-label={t('agents.streaming.import.text', 'Operators')}
          placeholder={SAMPLES[format]}
          value={text}
          data-testid={`${testid}-import-text`}
          onChange={(event) => edit(event.target.value)}
        />
        {blank && !attempted ? null : result.ok ? (
          <p
            role="status"
            className="text-sm text-emerald-300"
            data-testid={`${testid}-import-status`}
          >
            {t('agents.streaming.import.recognized', '{{count}} operator(s) recognized', {
              count: result.operators.length,
            })}
          </p>
        ) : (
          <p
            role="alert"
            className="text-sm whitespace-pre-line text-red-300"
            data-testid={`${testid}-import-error`}
          >
            {joinIssues(result.issues.map((issue) => messageText(t, issue)))}
          </p>
        )}
        {confirming ? (
          <p
            role="alert"
            className="text-sm text-amber-200"
            data-testid={`${testid}-import-confirm`}
          >
            {t(
              'agents.streaming.import.replace',
              'This will replace {{count}} existing operator(s). Continue?',
              { count: existingCount },
            )}
          </p>
        ) : null}
        <div className="flex justify-end gap-2">
          <button
            type="button"
            className="rounded-md px-3 py-1.5 text-sm text-slate-300 hover:bg-slate-800"
            onClick={onClose}
          >
            {t('agents.streaming.import.cancel', 'Cancel')}
          </button>
          <button
            type="button"
            disabled={!blank && !result.ok}
            data-testid={`${testid}-import-submit`}
            className="rounded-md bg-indigo-600 px-3 py-1.5 text-sm text-white hover:bg-indigo-500 disabled:opacity-50"
            onClick={submit}
          >
            {confirming
              ? t('agents.streaming.import.confirm', 'Confirm replace')
              : t('agents.streaming.import.submit', 'Import')}
          </button>
        </div>
      </div>
    </Modal>
  );
}
