// Shared classes of the state and metrics cards.
export const cardClass = 'flex flex-col gap-3 rounded-lg border border-slate-800 bg-slate-900 p-4';
export const inputClass =
  'rounded-md border border-slate-700 bg-slate-950 px-2 py-1 text-sm text-slate-100 placeholder:text-slate-500 focus:border-indigo-400 focus:outline-none';
export const buttonClass =
  'inline-flex items-center gap-1 rounded-md border border-slate-700 px-3 py-1 text-sm text-slate-200 hover:bg-slate-800 disabled:opacity-50';
export const primaryClass =
  'inline-flex items-center gap-1 rounded-md bg-indigo-600 px-3 py-1 text-sm font-medium text-white hover:bg-indigo-500 disabled:opacity-50';
