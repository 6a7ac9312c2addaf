import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { pageNavigation } from '../../lib/pageNavigation';

export function BackendStatusBanner(): ReactElement {
  const { t } = useTranslation();
  return (
    <div
      role="alert"
      className="flex flex-wrap items-center gap-3 border-b border-rose-500/50 bg-rose-950 px-4 py-2 text-sm text-rose-100"
    >
      <strong className="font-semibold">{t('backend.disconnected', 'Backend disconnected')}</strong>
      <span className="flex-1">
        {t(
          'backend.description',
          'Two health probes failed. The local Orvex server may have wedged after a sleep/wake or restart.',
        )}
      </span>
      <button
        type="button"
        onClick={() => pageNavigation.reload()}
        className="rounded-md bg-rose-700 px-3 py-1 text-xs font-medium text-white hover:bg-rose-800"
      >
        {t('backend.reload', 'Reload')}
      </button>
    </div>
  );
}
