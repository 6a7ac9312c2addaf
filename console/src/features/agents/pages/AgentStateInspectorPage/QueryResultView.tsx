import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { StateQueryResult } from '../../api/agentState';
import { DistributionChart } from '../../components/state/DistributionChart';
import { KeyValueTable } from '../../components/state/KeyValueTable';
import { formatStateNumber } from '../../model/stateFormat';

interface Props {
  result: StateQueryResult;
  /** "COUNT" or e.g. "SUM(amount)". */
  metric: string;
  countOnly: boolean;
}

function GroupTable({ result, metric, countOnly }: Props): ReactElement {
  const { t, i18n } = useTranslation();
  if (!result.grouped) return <></>;
  if (result.groups.length === 0)
    return (
      <p className="text-sm text-slate-400">
        {t('agents.state.query.noGroups', 'No groups returned.')}
      </p>
    );
  const n = (value: number | null) =>
    value === null ? '—' : formatStateNumber(value, i18n.language);
  return (
    <table className="w-full text-left text-sm">
      <thead className="text-xs text-slate-400">
        <tr>
          <th className="py-1 pr-4">{t('agents.state.query.group', 'Group')}</th>
          <th className="py-1 pr-4">{t('agents.state.query.count', 'Count')}</th>
          {countOnly ? null : <th className="py-1">{metric}</th>}
        </tr>
      </thead>
      <tbody>
        {result.groups.map((group, index) => (
          <tr key={`${group.groupKey}-${index}`} className="border-t border-slate-800">
            <td className="py-1 pr-4 font-mono text-slate-200">{group.groupKey}</td>
            <td className="py-1 pr-4 text-slate-200">{n(group.count)}</td>
            {countOnly ? null : <td className="py-1 text-slate-200">{n(group.value)}</td>}
          </tr>
        ))}
      </tbody>
    </table>
  );
}

export function QueryResultView({ result, metric, countOnly }: Props): ReactElement {
  const { t } = useTranslation();
  const truncated = result.truncated
    ? ` ${t('agents.state.truncated', '(truncated — more available)')}`
    : '';
  if (!result.grouped)
    return (
      <div className="flex flex-col gap-2" data-testid="query-result">
        <p className="text-xs text-slate-400">
          {t('agents.state.query.entriesCounts', '{{matched}} matched · {{scanned}} scanned', {
            matched: result.matched,
            scanned: result.scanned,
          })}
          {truncated}
        </p>
        <KeyValueTable
          entries={result.entries}
          empty={t('agents.state.query.noEntries', 'No entries match this filter.')}
        />
      </div>
    );
  return (
    <div className="flex flex-col gap-3" data-testid="query-result">
      <p className="text-xs text-slate-400">
        {t('agents.state.query.groupCounts', '{{n}} group(s) · {{matched}} matched', {
          n: result.groups.length,
          matched: result.matched,
        })}
        {truncated}
      </p>
      <DistributionChart groups={result.groups} metric={metric} countOnly={countOnly} />
      <GroupTable result={result} metric={metric} countOnly={countOnly} />
    </div>
  );
}
