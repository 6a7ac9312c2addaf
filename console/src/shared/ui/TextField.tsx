import type { ReactElement } from 'react';

interface Props {
  label: string;
  value: string;
  onChange: (value: string) => void;
  type?: 'text' | 'password';
  autoComplete?: string;
  placeholder?: string;
}

/** A labelled single-line input on the dark card style of the sign-in and set-up pages. */
export function TextField({
  label,
  value,
  onChange,
  type = 'text',
  autoComplete,
  placeholder,
}: Props): ReactElement {
  return (
    <label className="flex flex-col gap-1 text-sm text-slate-300">
      {label}
      <input
        type={type}
        value={value}
        onChange={(event) => onChange(event.target.value)}
        autoComplete={autoComplete}
        placeholder={placeholder}
        className="rounded-md border border-slate-700 bg-slate-950 px-3 py-2 text-slate-100 placeholder:text-slate-400 focus:border-indigo-400 focus:outline-none"
      />
    </label>
  );
}
