import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Loader2 } from 'lucide-react';

interface Props {
  count: number;
  /** A bulk action is under way. */
  busy: boolean;
  onStart: () => void;
  onStop: () => void;
  onDelete: () => void;
  onClear: () => void;
}

const buttonClass =
  'rounded-md border border-slate-700 px-3 py-1 text-sm text-slate-200 hover:bg-slate-800 disabled:opacity-40';

/** Actions on the selected agents. */
export function BulkToolbar({
  count,
  busy,
  onStart,
  onStop,
  onDelete,
  onClear,
}: Props): ReactElement {
  const { t } = useTranslation();
  return (
    <div
      role="toolbar"
      aria-label={t('agents.bulk.label', 'Selected agents')}
      className="flex flex-wrap items-center gap-2 rounded-md border border-indigo-500/40 bg-indigo-500/10 px-3 py-2"
    >
      <span className="flex-1 text-sm text-slate-200">
        {busy ? <Loader2 aria-hidden="true" className="mr-2 inline h-4 w-4 animate-spin" /> : null}
        {t('agents.bulk.selected', '{{count}} selected', { count })}
      </span>
      <button type="button" disabled={busy} onClick={onStart} className={buttonClass}>
        {t('agents.bulk.start', 'Start')}
      </button>
      <button type="button" disabled={busy} onClick={onStop} className={buttonClass}>
        {t('agents.bulk.stop', 'Stop')}
      </button>
      <button
        type="button"
        disabled={busy}
        onClick={onDelete}
        className={`${buttonClass} text-rose-300`}
      >
        {t('agents.bulk.delete', 'Delete')}
      </button>
      <button type="button" disabled={busy} onClick={onClear} className={buttonClass}>
        {t('agents.bulk.clear', 'Clear selection')}
      </button>
    </div>
  );
}
