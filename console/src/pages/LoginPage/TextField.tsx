import type { ReactElement } from 'react';

interface Props {
  label: string;
  value: string;
  onChange: (value: string) => void;
  type?: 'text' | 'password';
  autoComplete?: string;
}

export function TextField({
  label,
  value,
  onChange,
  type = 'text',
  autoComplete,
}: Props): ReactElement {
  return (
    <label className="flex flex-col gap-1 text-sm text-slate-300">
      {label}
      <input
        type={type}
        value={value}
        onChange={(event) => onChange(event.target.value)}
        autoComplete={autoComplete}
        className="rounded-md border border-slate-700 bg-slate-950 px-3 py-2 text-slate-100 focus:border-indigo-400 focus:outline-none"
      />
    </label>
  );
}
