import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';
import { Download, Plus, Workflow } from 'lucide-react';

interface Props {
  total: number;
  running: number;
  onImport: () => void;
  onCreate: () => void;
}

const secondary =
  'inline-flex items-center gap-1 rounded-md border border-slate-700 px-3 py-1.5 text-sm text-slate-200 hover:bg-slate-800';

export function AgentsHeader({ total, running, onImport, onCreate }: Props): ReactElement {
  const { t } = useTranslation();
  return (
    <header className="flex flex-wrap items-start gap-3">
      <div className="flex-1">
        <h1 className="text-xl font-semibold text-slate-100">{t('agents.title', 'Agents')}</h1>
        <p className="text-sm text-slate-400">
          {t('agents.subtitle', 'Manage your intelligent agents.')}
        </p>
        {total > 0 ? (
          <p className="text-xs text-slate-400">
            {t('agents.summary', '{{total}} total, {{running}} running', { total, running })}
          </p>
        ) : null}
      </div>
      <button type="button" onClick={onImport} className={secondary}>
        <Download aria-hidden="true" className="h-4 w-4" />
        {t('agents.import.open', 'Import')}
      </button>
      <Link to="/flow" className={secondary}>
        <Workflow aria-hidden="true" className="h-4 w-4" />
        {t('agents.viewFlow', 'View flow')}
      </Link>
      <button
        type="button"
        onClick={onCreate}
        className="inline-flex items-center gap-1 rounded-md bg-indigo-600 px-3 py-1.5 text-sm font-medium text-white hover:bg-indigo-500"
      >
        <Plus aria-hidden="true" className="h-4 w-4" />
        {t('agents.create', 'Create Agent')}
      </button>
    </header>
  );
}
