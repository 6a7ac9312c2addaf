import { useState, type FormEvent, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Play } from 'lucide-react';
import { messageText, type Message } from '../../../../lib/message';
import { useStateQuery } from '../../api/agentState';
import { StateFilterBuilder } from '../../components/state/StateFilterBuilder';
import { cardClass, inputClass, primaryClass } from '../../components/state/styles';
import {
  AGGREGATES,
  buildQueryBody,
  emptyFilter,
  type Aggregate,
  type QueryDraft,
} from '../../model/stateFilter';
import { QueryResultView } from './QueryResultView';

function metricName(draft: QueryDraft): string {
  if (draft.aggregate === 'COUNT') return 'COUNT';
  return `${draft.aggregate}(${draft.aggregateField.trim()})`;
}

function GroupingFields({
  draft,
  onChange,
}: {
  draft: QueryDraft;
  onChange: (next: QueryDraft) => void;
}): ReactElement {
  const { t } = useTranslation();
  return (
    <div className="flex flex-wrap items-end gap-2">
      <label className="flex flex-col gap-1 text-xs text-slate-400">
        {t('agents.state.query.groupBy', 'Group by')}
        <input
          className={inputClass}
          value={draft.groupBy}
          onChange={(e) => onChange({ ...draft, groupBy: e.target.value })}
          placeholder={t('agents.state.query.groupByPlaceholder', 'field (blank: entries)')}
        />
      </label>
      <label className="flex flex-col gap-1 text-xs text-slate-400">
        {t('agents.state.query.aggregate', 'Aggregate')}
        <select
          className={inputClass}
          value={draft.aggregate}
          onChange={(e) => onChange({ ...draft, aggregate: e.target.value as Aggregate })}
        >
          {AGGREGATES.map((aggregate) => (
            <option key={aggregate} value={aggregate}>
              {aggregate}
            </option>
          ))}
        </select>
      </label>
      {draft.aggregate === 'COUNT' ? null : (
        <label className="flex flex-col gap-1 text-xs text-slate-400">
          {t('agents.state.query.aggregateField', 'Aggregate field')}
          <input
            className={inputClass}
            value={draft.aggregateField}
            onChange={(e) => onChange({ ...draft, aggregateField: e.target.value })}
          />
        </label>
      )}
    </div>
  );
}

export function FilteredQueryCard({ agentId }: { agentId: string }): ReactElement {
  const { t } = useTranslation();
  const [draft, setDraft] = useState<QueryDraft>({
    filter: emptyFilter(),
    groupBy: '',
    aggregate: 'COUNT',
    aggregateField: '',
  });
  const [refusal, setRefusal] = useState<Message | null>(null);
  const [sent, setSent] = useState<{ metric: string; countOnly: boolean } | null>(null);
  const query = useStateQuery(agentId);
  const submit = (event: FormEvent) => {
    event.preventDefault();
    const built = buildQueryBody(draft);
    if (!built.ok) {
      setRefusal(built.error);
      return;
    }
    setRefusal(null);
    setSent({ metric: metricName(draft), countOnly: draft.aggregate === 'COUNT' });
    query.mutate(built.body);
  };
  return (
    <section className={cardClass} aria-labelledby="state-query-title">
      <h2 id="state-query-title" className="font-medium text-slate-100">
        {t('agents.state.query.title', 'Filtered query')}
      </h2>
      <form className="flex flex-col gap-3" onSubmit={submit}>
        <StateFilterBuilder
          value={draft.filter}
          onChange={(filter) => setDraft({ ...draft, filter })}
        />
        <GroupingFields draft={draft} onChange={setDraft} />
        <div>
          <button type="submit" className={primaryClass} disabled={query.isPending}>
            <Play aria-hidden="true" className="h-4 w-4" />
            {t('agents.state.query.run', 'Run query')}
          </button>
        </div>
      </form>
      {refusal ? (
        <p role="alert" className="text-sm text-red-400">
          {messageText(t, refusal)}
        </p>
      ) : query.isError ? (
        <p role="alert" className="text-sm text-red-400">
          {query.error.message}
        </p>
      ) : query.data && sent ? (
        <QueryResultView result={query.data} metric={sent.metric} countOnly={sent.countOnly} />
      ) : null}
    </section>
  );
}
