import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';
import { MessageSquare, Rocket, Settings } from 'lucide-react';

const linkStyle =
  'flex items-center gap-3 rounded-xl border border-slate-800 bg-slate-900 p-4 text-sm font-medium text-slate-100 hover:border-indigo-500';

export function QuickActions(): ReactElement {
  const { t } = useTranslation();
  return (
    <nav
      aria-label={t('dashboard.actions.label', 'Quick actions')}
      className="grid gap-4 sm:grid-cols-3"
    >
      <Link to="/agents" className={linkStyle}>
        <Rocket aria-hidden="true" className="h-5 w-5 text-indigo-300" />
        {t('dashboard.actions.deploy', 'Deploy Agent')}
      </Link>
      <Link to="/chat" className={linkStyle}>
        <MessageSquare aria-hidden="true" className="h-5 w-5 text-indigo-300" />
        {t('dashboard.actions.chat', 'Open Chat')}
      </Link>
      <Link to="/settings" className={linkStyle}>
        <Settings aria-hidden="true" className="h-5 w-5 text-indigo-300" />
        {t('dashboard.actions.configure', 'Configure')}
      </Link>
    </nav>
  );
}
