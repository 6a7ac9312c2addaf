import { useState, type FormEvent, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { SCAN_LIMIT, useStateScan, type ScanRange } from '../../api/agentState';
import { KeyValueTable } from '../../components/state/KeyValueTable';
import { buttonClass, cardClass, inputClass } from '../../components/state/styles';

export function RangeScanCard({ agentId }: { agentId: string }): ReactElement {
  const { t } = useTranslation();
  const [draft, setDraft] = useState<ScanRange>({ start: '', end: '' });
  const [range, setRange] = useState<ScanRange>({ start: '', end: '' });
  const scan = useStateScan(agentId, range);
  const submit = (event: FormEvent) => {
    event.preventDefault();
    const next = { start: draft.start.trim(), end: draft.end.trim() };
    if (next.start === range.start && next.end === range.end) void scan.refetch();
    else setRange(next);
  };
  return (
    <section className={cardClass} aria-labelledby="state-scan-title">
      <h2 id="state-scan-title" className="font-medium text-slate-100">
        {t('agents.state.scan.title', 'Range scan')}
      </h2>
      <form className="flex flex-wrap items-end gap-2" onSubmit={submit}>
        <label className="flex flex-col gap-1 text-xs text-slate-400">
          {t('agents.state.scan.start', 'Start (inclusive, optional)')}
          <input
            className={inputClass}
            value={draft.start}
            onChange={(e) => setDraft({ ...draft, start: e.target.value })}
          />
        </label>
        <label className="flex flex-col gap-1 text-xs text-slate-400">
          {t('agents.state.scan.end', 'End (exclusive, optional)')}
          <input
            className={inputClass}
            value={draft.end}
            onChange={(e) => setDraft({ ...draft, end: e.target.value })}
          />
        </label>
        <button type="submit" className={buttonClass} disabled={scan.isFetching}>
          {t('agents.state.scan.submit', 'Scan')}
        </button>
      </form>
      {scan.isError ? (
        <p role="alert" className="text-sm text-red-400">
          {scan.error.message}
        </p>
      ) : scan.data === undefined ? (
        <p className="text-sm text-slate-400">{t('agents.state.loading', 'Loading…')}</p>
      ) : (
        <>
          <p className="text-xs text-slate-400" data-testid="scan-counts">
            {t('agents.state.scan.count', '{{n}} entries', { n: scan.data.count })}
            {' · '}
            {t('agents.state.scan.limit', 'limit {{n}}', {
              n: scan.data.limitApplied || SCAN_LIMIT,
            })}
            {scan.data.truncated
              ? ` ${t('agents.state.truncated', '(truncated — more available)')}`
              : ''}
          </p>
          <KeyValueTable
            entries={scan.data.entries}
            empty={t('agents.state.scan.empty', 'No entries in this range.')}
          />
        </>
      )}
    </section>
  );
}
