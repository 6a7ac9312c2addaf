import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { GroupKey, SortKey, StatusFilter } from './pluginListModel';

interface Props {
  query: string;
  onQuery: (query: string) => void;
  status: StatusFilter;
  onStatus: (status: StatusFilter) => void;
  counts: Record<StatusFilter, number>;
  sort: SortKey;
  onSort: (sort: SortKey) => void;
  group: GroupKey;
  onGroup: (group: GroupKey) => void;
}

const select = 'rounded border border-slate-700 bg-slate-900 px-2 py-1 text-sm';

export function PluginFilters(props: Props): ReactElement {
  const { t } = useTranslation();
  const chips: [StatusFilter, string][] = [
    ['all', t('plugins.filter.all', 'All')],
    ['connected', t('plugins.status.connected', 'Connected')],
    ['needs-config', t('plugins.status.needsConfig', 'Needs config')],
    ['failed', t('plugins.status.failed', 'Failed')],
  ];
  return (
    <div className="flex flex-wrap items-center gap-2">
      <input
        type="search"
        value={props.query}
        onChange={(e) => props.onQuery(e.target.value)}
        aria-label={t('plugins.filter.search', 'Search plugins')}
        placeholder={t('plugins.filter.search', 'Search plugins')}
        className={`${select} w-64`}
      />
      {chips.map(([value, label]) => (
        <button
          key={value}
          type="button"
          aria-pressed={props.status === value}
          onClick={() => props.onStatus(value)}
          className={`rounded-full border px-3 py-0.5 text-xs ${props.status === value ? 'border-sky-500 text-sky-300' : 'border-slate-700'}`}
        >
          {label} ({props.counts[value]})
        </button>
      ))}
      <select
        aria-label={t('plugins.sort.label', 'Sort')}
        value={props.sort}
        onChange={(e) => props.onSort(e.target.value as SortKey)}
        className={select}
      >
        <option value="name">{t('plugins.sort.name', 'Name (A → Z)')}</option>
        <option value="recent">{t('plugins.sort.recent', 'Recently installed')}</option>
        <option value="provider">{t('plugins.sort.provider', 'Provider')}</option>
      </select>
      <select
        aria-label={t('plugins.group.label', 'Group')}
        value={props.group}
        onChange={(e) => props.onGroup(e.target.value as GroupKey)}
        className={select}
      >
        <option value="none">{t('plugins.group.none', 'Group: none')}</option>
        <option value="pack">{t('plugins.group.pack', 'Group: pack')}</option>
        <option value="industry">{t('plugins.group.industry', 'Group: industry')}</option>
        <option value="provider">{t('plugins.group.provider', 'Group: provider')}</option>
      </select>
    </div>
  );
}
