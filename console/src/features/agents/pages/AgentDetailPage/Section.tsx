import type { ReactElement, ReactNode } from 'react';

/** One titled card of the detail page. */
export function Section({
  id,
  title,
  actions,
  children,
}: {
  id: string;
  title: string;
  actions?: ReactNode;
  children: ReactNode;
}): ReactElement {
  return (
    <section
      aria-labelledby={`agent-${id}`}
      className="rounded-lg border border-slate-800 bg-slate-900 p-4"
    >
      <header className="mb-3 flex items-center justify-between gap-2">
        <h2 id={`agent-${id}`} className="text-sm font-semibold text-white">
          {title}
        </h2>
        {actions}
      </header>
      {children}
    </section>
  );
}

export const buttonClass =
  'rounded-md border border-slate-700 px-3 py-1.5 text-sm text-slate-200 hover:bg-slate-800 disabled:opacity-50';

export const primaryButtonClass =
  'rounded-md bg-indigo-600 px-3 py-1.5 text-sm font-medium text-white hover:bg-indigo-500 disabled:opacity-50';
