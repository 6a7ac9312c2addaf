import { useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { TFunction } from 'i18next';
import {
  fieldError,
  firstStepWithError,
  type CaptureField,
  type Playbook,
} from '../../model/credentialPlaybook';
import { safeExternalHref } from '../../../../lib/externalHref';
import { messageText } from '../../../../lib/message';

interface Props {
  playbook: Playbook;
  values: Record<string, string>;
  onValues: (values: Record<string, string>) => void;
  saving: boolean;
  onSave: () => void;
  onSkip: () => void;
}

/** The problem with a field the user has touched; an untouched field shows none. */
function fieldErrorText(t: TFunction, field: CaptureField, value: string | undefined): string {
  const problem = value === undefined ? undefined : fieldError(field, value);
  return problem ? messageText(t, problem) : '';
}

function Field({
  field,
  value,
  onChange,
  error,
}: {
  field: CaptureField;
  value: string;
  onChange: (v: string) => void;
  error: string;
}): ReactElement {
  const { t } = useTranslation();
  const id = `wizard-field-${field.key}`;
  return (
    <div className="space-y-1">
      <label htmlFor={id} className="block text-sm">
        {field.label}
        {!field.required && (
          <span className="text-slate-400"> {t('packs.wizard.optional', '(optional)')}</span>
        )}
      </label>
      <input
        id={id}
        type={field.type === 'password' ? 'password' : field.type === 'email' ? 'email' : 'text'}
        autoComplete="off"
        value={value}
        placeholder={field.placeholder}
        onChange={(e) => onChange(e.target.value)}
        aria-invalid={error !== ''}
        className="w-full rounded border border-slate-700 bg-slate-900 px-2 py-1 text-sm"
      />
      {error && (
        <p className="text-xs text-rose-300" role="alert">
          {error}
        </p>
      )}
    </div>
  );
}

/** The playbook's sub-steps one at a time, with the captured fields checked on every change. */
export function PlaybookSteps({
  playbook,
  values,
  onValues,
  saving,
  onSave,
  onSkip,
}: Props): ReactElement {
  const { t } = useTranslation();
  const [index, setIndex] = useState(0);
  const [touched, setTouched] = useState<Set<string>>(new Set());
  const step = playbook.steps[index];
  const last = index >= playbook.steps.length - 1;
  const fields = step?.capture?.fields ?? [];
  const href = step?.openUrl ? safeExternalHref(step.openUrl) : undefined;
  const save = (): void => {
    const all = playbook.steps.flatMap((s) => s.capture?.fields ?? []).map((f) => f.key);
    setTouched(new Set(all));
    const bad = firstStepWithError(playbook.steps, values);
    if (bad >= 0) setIndex(bad);
    else onSave();
  };
  const button = 'rounded border border-slate-700 px-3 py-1 text-sm disabled:opacity-50';
  return (
    <div className="space-y-3">
      {step && <h4 className="font-semibold">{step.title}</h4>}
      {step?.body && <p className="text-sm text-slate-300">{step.body}</p>}
      {step?.openUrl &&
        (href ? (
          <a
            href={href}
            target="_blank"
            rel="noreferrer"
            className="text-sm text-sky-400 underline"
          >
            {t('packs.wizard.open', 'Open {{host}}', {
              host: new URL(href, window.location.href).host,
            })}
          </a>
        ) : (
          <p className="text-sm text-amber-300">
            {t('packs.wizard.unsafeLink', 'Link unavailable (unsafe URL)')}
          </p>
        ))}
      {fields.map((field) => (
        <Field
          key={field.key}
          field={field}
          value={values[field.key] ?? ''}
          error={fieldErrorText(
            t,
            field,
            touched.has(field.key) ? (values[field.key] ?? '') : undefined,
          )}
          onChange={(v) => {
            setTouched((s) => new Set(s).add(field.key));
            onValues({ ...values, [field.key]: v });
          }}
        />
      ))}
      <div className="flex gap-2">
        <button
          type="button"
          className={button}
          disabled={index === 0}
          onClick={() => setIndex(index - 1)}
        >
          {t('packs.wizard.back', 'Back')}
        </button>
        {last ? (
          <button type="button" className={button} disabled={saving} onClick={save}>
            {t('packs.wizard.saveNext', 'Save & next')}
          </button>
        ) : (
          <button type="button" className={button} onClick={() => setIndex(index + 1)}>
            {t('packs.wizard.next', 'Next')}
          </button>
        )}
        <button type="button" className={`${button} ml-auto`} onClick={onSkip}>
          {t('packs.wizard.skip', 'Skip for now')}
        </button>
      </div>
    </div>
  );
}
