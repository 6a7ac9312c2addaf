import { useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { X } from 'lucide-react';
import { useQuery } from '@tanstack/react-query';
import { fetchUpdateCheck, updateKeys } from '../../features/updates/api/updates';
import { readStorage, writeStorage } from '../../lib/storage';
import { safeExternalHref } from '../../lib/externalHref';

const DISMISSED_KEY = 'orvex.update.dismissed';

interface Notice {
  latest: string;
  current: string;
  releaseUrl: string | undefined;
}

export function ServerUpdateBanner(): ReactElement | null {
  const { t } = useTranslation();
  const { data: answer } = useQuery({
    queryKey: updateKeys.check(),
    queryFn: ({ signal }) => fetchUpdateCheck(signal),
  });
  // Dismissing hides this release until a newer one is out.
  const [dismissed, setDismissed] = useState(() => readStorage(DISMISSED_KEY));
  const notice: Notice | null =
    answer &&
    answer.updateAvailable &&
    answer.latestVersion !== '' &&
    dismissed !== answer.latestVersion
      ? {
          latest: answer.latestVersion,
          current: answer.currentVersion,
          // The address comes from the update feed: only a web or contact link is rendered.
          releaseUrl: safeExternalHref(answer.releaseUrl),
        }
      : null;
  if (notice === null) return null;
  const onDismiss = (): void => {
    writeStorage(DISMISSED_KEY, notice.latest);
    setDismissed(notice.latest);
  };
  return (
    <div
      role="status"
      className="flex flex-wrap items-center gap-2 border-b border-sky-500/30 bg-sky-950/60 px-4 py-2 text-sm text-sky-100"
    >
      <span>
        {t('serverUpdate.available', 'A new Orvex release is available:')}{' '}
        <strong>{notice.latest}</strong>
        {' — '}
        {t('serverUpdate.youAreOn', 'you are on')} {notice.current}
        {notice.releaseUrl !== undefined ? (
          <>
            {' · '}
            <a
              href={notice.releaseUrl}
              target="_blank"
              rel="noopener noreferrer"
              className="underline hover:text-white"
            >
              {t('serverUpdate.releaseNotes', 'See release notes')}
            </a>
          </>
        ) : null}
      </span>
      <button
        type="button"
        onClick={onDismiss}
        aria-label={t('serverUpdate.dismiss', 'Dismiss update notice')}
        className="ml-auto rounded-md p-1 text-sky-300 hover:text-white"
      >
        <X aria-hidden="true" className="h-4 w-4" />
      </button>
    </div>
  );
}
