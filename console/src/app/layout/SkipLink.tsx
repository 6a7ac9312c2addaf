import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';

/** The id of the page's one main landmark, which the skip link moves focus to. */
export const MAIN_CONTENT_ID = 'main-content';

/** Hidden until focused: the first stop of Tab, past the side bar to the page. */
export function SkipLink(): ReactElement {
  const { t } = useTranslation();
  return (
    <a
      href={`#${MAIN_CONTENT_ID}`}
      onClick={(event) => {
        // Focus the landmark itself; following the hash would put it into the route.
        event.preventDefault();
        document.getElementById(MAIN_CONTENT_ID)?.focus();
      }}
      className="sr-only focus:not-sr-only focus:fixed focus:top-2 focus:left-2 focus:z-[60] focus:rounded-md focus:bg-indigo-600 focus:px-4 focus:py-2 focus:text-sm focus:font-medium focus:text-white"
    >
      {t('layout.skipToContent', 'Skip to content')}
    </a>
  );
}
