import { useState, type FormEvent, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Search } from 'lucide-react';
import { ApiError } from '../../../../lib/http/errors';
import { useStateLookup } from '../../api/agentState';
import { buttonClass, cardClass, inputClass } from '../../components/state/styles';
import { stateValueText } from '../../model/stateFormat';

export function PointLookupCard({ agentId }: { agentId: string }): ReactElement {
  const { t } = useTranslation();
  const [key, setKey] = useState('');
  const lookup = useStateLookup(agentId);
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (key.trim() !== '') lookup.mutate(key.trim());
  };
  const error = lookup.error;
  return (
    <section className={cardClass} aria-labelledby="state-lookup-title">
      <h2 id="state-lookup-title" className="font-medium text-slate-100">
        {t('agents.state.lookup.title', 'Point lookup')}
      </h2>
      <form className="flex flex-wrap gap-2" onSubmit={submit}>
        <input
          className={`${inputClass} flex-1`}
          value={key}
          onChange={(e) => setKey(e.target.value)}
          aria-label={t('agents.state.lookup.key', 'Key')}
          placeholder={t('agents.state.lookup.placeholder', 'state key')}
        />
        <button type="submit" className={buttonClass} disabled={lookup.isPending}>
          <Search aria-hidden="true" className="h-4 w-4" />
          {t('agents.state.lookup.submit', 'Look up')}
        </button>
      </form>
      {error ? (
        <p role="alert" className="text-sm text-red-400">
          {error instanceof ApiError && error.status === 404
            ? t('agents.state.lookup.notFound', 'Key not found.')
            : error.message}
        </p>
      ) : lookup.data ? (
        <pre
          data-testid="lookup-value"
          className="whitespace-pre-wrap break-all rounded bg-slate-950 p-2 font-mono text-xs text-slate-200"
        >
          {stateValueText(lookup.data.value)}
        </pre>
      ) : null}
    </section>
  );
}
