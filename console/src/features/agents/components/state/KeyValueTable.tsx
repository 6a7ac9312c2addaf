import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { StateEntry } from '../../api/agentState';
import { stateValueText } from '../../model/stateFormat';

interface Props {
  entries: readonly StateEntry[];
  empty: string;
}

export function KeyValueTable({ entries, empty }: Props): ReactElement {
  const { t } = useTranslation();
  if (entries.length === 0) return <p className="text-sm text-slate-400">{empty}</p>;
  return (
    <table className="w-full text-left text-sm">
      <thead className="text-xs text-slate-400">
        <tr>
          <th className="py-1 pr-4">{t('agents.state.table.key', 'Key')}</th>
          <th className="py-1">{t('agents.state.table.value', 'Value')}</th>
        </tr>
      </thead>
      <tbody>
        {entries.map((entry, index) => (
          <tr key={`${entry.key}-${index}`} className="border-t border-slate-800 align-top">
            <td className="py-1 pr-4 font-mono text-slate-200">{entry.key}</td>
            <td className="py-1">
              <pre className="whitespace-pre-wrap break-all font-mono text-xs text-slate-300">
                {stateValueText(entry.value)}
              </pre>
            </td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}
