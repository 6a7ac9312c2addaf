import { useId, useState, type ReactElement, type ReactNode } from 'react';

// Small labelled controls shared by the streaming subforms.

export const inputClass =
  'w-full rounded-md border border-slate-700 bg-slate-950 px-3 py-2 text-sm text-slate-100 placeholder:text-slate-500 focus:border-indigo-400 focus:outline-none';

export function Labelled({
  label,
  children,
}: {
  label: string;
  children: ReactNode;
}): ReactElement {
  return (
    <label className="flex flex-col gap-1 text-sm text-slate-300">
      <span>{label}</span>
      {children}
    </label>
  );
}

export function TextInput({
  label,
  value,
  onChange,
  testid,
  placeholder,
  hint,
}: {
  label: string;
  value: string;
  onChange: (value: string) => void;
  testid?: string;
  placeholder?: string;
  hint?: string;
}): ReactElement {
  const hintId = useId();
  return (
    <div className="flex flex-col gap-1">
      <Labelled label={label}>
        <input
          className={inputClass}
          value={value}
          placeholder={placeholder}
          data-testid={testid}
          aria-describedby={hint ? hintId : undefined}
          onChange={(event) => onChange(event.target.value)}
        />
      </Labelled>
      {hint ? (
        <span id={hintId} className="text-xs text-slate-400">
          {hint}
        </span>
      ) : null}
    </div>
  );
}

export interface Bounds {
  min?: number;
  max?: number;
  step?: number;
  /** Whole numbers only (the default). */
  integer?: boolean;
}

/** The value within the bounds, floored for whole-number fields. */
export function clampNumber(value: number, { min, max, integer = true }: Bounds): number {
  let n = integer ? Math.floor(value) : value;
  if (min !== undefined) n = Math.max(min, n);
  if (max !== undefined) n = Math.min(max, n);
  return n;
}

/**
 * A number input that keeps what is typed while the field has focus and reports the clamped
 * value; blank or unreadable text reports `undefined` when `optional`, else nothing.
 */
export function NumberInput({
  label,
  value,
  onChange,
  bounds,
  testid,
  placeholder,
  optional = false,
}: {
  label: string;
  value: number | undefined;
  onChange: (value: number | undefined) => void;
  bounds: Bounds;
  testid?: string;
  placeholder?: string;
  optional?: boolean;
}): ReactElement {
  const [draft, setDraft] = useState<string | null>(null);
  const onText = (text: string): void => {
    setDraft(text);
    const n = Number(text);
    if (text.trim() !== '' && Number.isFinite(n)) onChange(clampNumber(n, bounds));
    else if (optional) onChange(undefined);
  };
  return (
    <Labelled label={label}>
      <input
        type="number"
        className={inputClass}
        value={draft ?? (value === undefined ? '' : String(value))}
        min={bounds.min}
        max={bounds.max}
        step={bounds.step ?? (bounds.integer === false ? 'any' : 1)}
        placeholder={placeholder}
        data-testid={testid}
        onChange={(event) => onText(event.target.value)}
        onBlur={() => setDraft(null)}
      />
    </Labelled>
  );
}

export interface Choice<T extends string> {
  value: T;
  label: string;
}

export function SelectInput<T extends string>({
  label,
  value,
  choices,
  onChange,
  testid,
}: {
  label: string;
  value: T;
  choices: readonly Choice<T>[];
  onChange: (value: T) => void;
  testid?: string;
}): ReactElement {
  return (
    <Labelled label={label}>
      <select
        className={inputClass}
        value={value}
        data-testid={testid}
        onChange={(event) => onChange(event.target.value as T)}
      >
        {choices.map((choice) => (
          <option key={choice.value} value={choice.value}>
            {choice.label}
          </option>
        ))}
      </select>
    </Labelled>
  );
}

export function CheckboxInput({
  label,
  checked,
  onChange,
  testid,
}: {
  label: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
  testid?: string;
}): ReactElement {
  const id = useId();
  return (
    <div className="flex items-center gap-2 text-sm text-slate-300">
      <input
        id={id}
        type="checkbox"
        checked={checked}
        data-testid={testid}
        onChange={(event) => onChange(event.target.checked)}
      />
      <label htmlFor={id}>{label}</label>
    </div>
  );
}

export function Grid({ children }: { children: ReactNode }): ReactElement {
  return <div className="grid grid-cols-1 gap-3 sm:grid-cols-2">{children}</div>;
}
