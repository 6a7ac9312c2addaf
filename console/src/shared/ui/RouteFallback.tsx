import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';

export function RouteFallback(): ReactElement {
  const { t } = useTranslation();
  return (
    <div className="flex min-h-[60vh] items-center justify-center" role="status">
      <span className="h-8 w-8 animate-spin rounded-full border-2 border-slate-600 border-t-indigo-400" />
      <span className="sr-only">{t('common.loading', 'Loading…')}</span>
    </div>
  );
}
