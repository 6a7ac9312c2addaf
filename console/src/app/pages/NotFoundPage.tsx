import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';

export function NotFoundPage(): ReactElement {
  const { t } = useTranslation();
  return (
    <div className="flex min-h-[70vh] flex-col items-center justify-center gap-3 p-6 text-center">
      <p className="text-6xl font-bold text-indigo-400">404</p>
      <h1 className="text-xl font-semibold text-slate-100">
        {t('notFound.title', 'Page not found')}
      </h1>
      <p className="max-w-md text-sm text-slate-400">
        {t(
          'notFound.description',
          'The page you are looking for does not exist or has been moved.',
        )}
      </p>
      <Link
        to="/"
        className="mt-2 rounded-md bg-indigo-600 px-4 py-2 text-sm font-medium text-white hover:bg-indigo-600"
      >
        {t('notFound.backToDashboard', 'Back to Dashboard')}
      </Link>
    </div>
  );
}
