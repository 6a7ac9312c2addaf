import { useQuery } from '@tanstack/react-query';
import { useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';
import { dashboardKeys, fetchStreamingRows } from '../api/dashboard';
import { formatBytes, type StreamingRow } from './streamingMetrics';

export const STREAMING_POLL_MS = 5000;

interface TileState {
  rows: StreamingRow[] | null;
  error: string | null;
  /** Set while every answer so far was an empty list: the tile stays out of the way. */
  hidden: boolean;
}

function useStreamingMetrics(fallbackError: string): TileState {
  const query = useQuery({
    queryKey: dashboardKeys.streaming(),
    queryFn: ({ signal }) => fetchStreamingRows(signal),
    refetchInterval: STREAMING_POLL_MS,
  });
  const rows = query.data ?? null;
  const error = query.error === null ? null : query.error.message || fallbackError;
  // Once rows or an error were shown, the tile stays, also when the list empties again.
  const [shown, setShown] = useState(false);
  if (!shown && (error !== null || (rows !== null && rows.length > 0))) setShown(true);
  return { rows, error, hidden: !shown && error === null && rows !== null && rows.length === 0 };
}

function MetricsTable({ rows }: { rows: StreamingRow[] }): ReactElement {
  const { t } = useTranslation();
  const cell = 'px-3 py-2 text-left';
  return (
    <table className="w-full text-sm">
      <thead className="text-xs text-slate-400 uppercase">
        <tr>
          <th className={cell}>{t('dashboard.streaming.agent', 'Agent')}</th>
          <th className={cell}>{t('dashboard.streaming.hot', 'Hot')}</th>
          <th className={cell}>{t('dashboard.streaming.cold', 'Cold')}</th>
          <th className={cell}>{t('dashboard.streaming.lag', 'Snapshot lag')}</th>
          <th className={cell}>{t('dashboard.streaming.recovery', 'Last recovery')}</th>
          <th className={cell}>{t('dashboard.streaming.shards', 'Shards')}</th>
        </tr>
      </thead>
      <tbody>
        {rows.map((row) => (
          <tr key={row.agentId} className="border-t border-slate-800">
            <td className={cell}>{row.agentName || row.agentId}</td>
            <td className={cell}>{formatBytes(row.hotBytes)}</td>
            <td className={cell}>{formatBytes(row.coldBytes)}</td>
            <td className={cell}>{`${row.snapshotLagMs} ms`}</td>
            <td className={cell}>
              {row.lastRecoveryAt ? new Date(row.lastRecoveryAt).toLocaleString() : '—'}
            </td>
            <td className={cell}>{row.shards}</td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}

/** Storage metrics of the streaming agents, refreshed every few seconds. */
export function StreamingAgentsTile(): ReactElement | null {
  const { t } = useTranslation();
  const { rows, error, hidden } = useStreamingMetrics(
    t('dashboard.streaming.failed', 'Could not refresh streaming metrics'),
  );
  if (hidden || (rows === null && error === null)) return null;
  return (
    <section
      aria-label={t('dashboard.streaming.title', 'Streaming agents')}
      className="rounded-xl border border-slate-800 bg-slate-900 p-4"
    >
      <div className="mb-3 flex items-center justify-between">
        <h2 className="font-semibold text-slate-100">
          {t('dashboard.streaming.title', 'Streaming agents')}
        </h2>
        <Link to="/settings/streaming" className="text-sm text-indigo-300 hover:text-indigo-200">
          {t('dashboard.streaming.configure', 'Configure →')}
        </Link>
      </div>
      {error !== null ? (
        <p role="alert" className="mb-2 text-sm text-rose-300">
          {error}
        </p>
      ) : null}
      {rows !== null && rows.length > 0 ? <MetricsTable rows={rows} /> : null}
      {rows !== null && rows.length === 0 ? (
        <p className="text-sm text-slate-400">
          {t('dashboard.streaming.empty', 'No streaming agents are currently publishing metrics.')}
        </p>
      ) : null}
    </section>
  );
}
