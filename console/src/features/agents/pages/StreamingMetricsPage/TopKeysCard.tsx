import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { TopKey } from '../../api/streamingMetrics';
import { cardClass } from '../../components/state/styles';
import { formatStateNumber } from '../../model/stateFormat';

/** Bar width relative to the highest count, never thinner than 2 %. */
export function topKeyWidth(count: number, highest: number): number {
  if (highest <= 0) return 2;
  return Math.max(2, Math.min(100, (count / highest) * 100));
}

export function TopKeysCard({ keys }: { keys: readonly TopKey[] }): ReactElement {
  const { t, i18n } = useTranslation();
  const highest = keys[0]?.count ?? 0;
  return (
    <section className={cardClass} aria-labelledby="top-keys-title">
      <h2 id="top-keys-title" className="font-medium text-slate-100">
        {t('agents.metrics.topKeys.title', 'Top keys')}
      </h2>
      {keys.length === 0 ? (
        <p className="text-sm text-slate-400">
          {t(
            'agents.metrics.topKeys.empty',
            'No keys recorded. Keys come from keyBy partitions; agents without keyBy have none.',
          )}
        </p>
      ) : (
        <table className="w-full text-left text-sm">
          <thead className="text-xs text-slate-400">
            <tr>
              <th className="w-10 py-1">#</th>
              <th className="py-1">{t('agents.metrics.topKeys.key', 'Key')}</th>
              <th className="py-1">{t('agents.metrics.topKeys.events', 'Events')}</th>
              <th className="w-1/3 py-1" aria-hidden="true" />
            </tr>
          </thead>
          <tbody>
            {keys.map((key, index) => (
              <tr key={`${key.key}-${index}`} className="border-t border-slate-800">
                <td className="py-1 text-slate-400">{index + 1}</td>
                <td className="py-1 font-mono text-slate-200">{key.key}</td>
                <td className="py-1 text-slate-200">
                  {formatStateNumber(key.count, i18n.language)}
                </td>
                <td className="py-1" aria-hidden="true">
                  <div
                    className="h-2 rounded bg-indigo-500"
                    style={{ width: `${topKeyWidth(key.count, highest)}%` }}
                  />
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </section>
  );
}
