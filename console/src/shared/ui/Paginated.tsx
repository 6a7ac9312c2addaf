import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';

interface Props {
  /** The page shown, from 1. */
  page: number;
  pageCount: number;
  onPage: (page: number) => void;
}

const buttonClass =
  'rounded-md border border-slate-700 px-3 py-1.5 text-slate-200 hover:bg-slate-800 disabled:cursor-not-allowed disabled:opacity-40';

/** The footer of a paged list: previous, where we are, next. Hidden while one page holds all. */
export function Paginated({ page, pageCount, onPage }: Props): ReactElement | null {
  const { t } = useTranslation();
  if (pageCount <= 1) return null;
  return (
    <nav
      aria-label={t('common.pagination.label', 'Pages')}
      className="flex items-center justify-end gap-3 text-sm text-slate-400"
    >
      <button
        type="button"
        className={buttonClass}
        disabled={page <= 1}
        onClick={() => onPage(page - 1)}
      >
        {t('common.pagination.previous', 'Previous')}
      </button>
      <span aria-live="polite">
        {t('common.pagination.page', 'Page {{current}} of {{total}}', {
          current: page,
          total: pageCount,
        })}
      </span>
      <button
        type="button"
        className={buttonClass}
        disabled={page >= pageCount}
        onClick={() => onPage(page + 1)}
      >
        {t('common.pagination.next', 'Next')}
      </button>
    </nav>
  );
}
