import type { ReactElement, ReactNode } from 'react';

export function SetupCard({ children }: { children: ReactNode }): ReactElement {
  return (
    <div className="flex min-h-screen items-center justify-center bg-slate-950 p-4">
      <div className="w-full max-w-lg rounded-xl border border-slate-800 bg-slate-900 p-8 shadow-xl">
        {children}
      </div>
    </div>
  );
}

export const primaryButton =
  'rounded-md bg-indigo-600 px-4 py-2 text-sm font-medium text-white hover:bg-indigo-600 disabled:opacity-60';
export const secondaryButton =
  'rounded-md px-4 py-2 text-sm text-slate-300 hover:bg-slate-800 hover:text-white';
