import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { entryKey, type ShownEntry } from '../model/connectorCatalog';

interface Props {
  id: string;
  title: string;
  subtitle: string;
  rows: readonly ShownEntry[];
  total: number;
  query: string;
  picked: ReadonlySet<string>;
  onToggle: (key: string) => void;
}

/** One side of the catalogue (sources or sinks) as a list of checkboxes. */
export function ConnectorPickerSection({
  id,
  title,
  subtitle,
  rows,
  total,
  query,
  picked,
  onToggle,
}: Props): ReactElement {
  const { t } = useTranslation();
  const filtered = query.trim() !== '';
  const count = filtered ? `${rows.length}/${total}` : String(total);
  return (
    <section aria-labelledby={`${id}-title`} className="mb-4">
      <div className="mb-1 flex items-baseline gap-2">
        <h3 id={`${id}-title`} className="text-sm font-semibold text-slate-100">
          {title}
        </h3>
        <span data-testid={`${id}-count`} className="text-xs text-slate-400">
          {count}
        </span>
        <span className="text-xs text-slate-400">{subtitle}</span>
      </div>
      {rows.length === 0 ? (
        <p className="text-xs text-slate-400 italic">
          {total === 0
            ? t('connectors.picker.noneRegistered', 'None registered')
            : t('connectors.picker.noMatch', 'Nothing matches “{{query}}”', {
                query: query.trim(),
              })}
        </p>
      ) : (
        <ul className="space-y-1">
          {rows.map((row) => {
            const key = entryKey(row.entry);
            return (
              <li
                key={key}
                className="rounded-md border border-slate-700 bg-slate-800/60 px-2 py-1.5 hover:border-indigo-500"
              >
                <label className="flex cursor-pointer items-center gap-2 text-sm text-slate-100">
                  <input
                    type="checkbox"
                    checked={picked.has(key)}
                    onChange={() => onToggle(key)}
                    data-testid={`connector-pick-${key}`}
                  />
                  <span>{row.label}</span>
                  <code className="text-xs text-slate-400">{row.entry.kind}</code>
                  {row.entry.beta ? (
                    <span className="rounded bg-amber-500/20 px-1 text-[10px] font-semibold text-amber-300 uppercase">
                      {t('connectors.picker.beta', 'Beta')}
                    </span>
                  ) : null}
                </label>
                <p className="pl-6 text-xs text-slate-400">{row.description}</p>
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}
