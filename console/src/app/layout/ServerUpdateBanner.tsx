import { useEffect, useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { X } from 'lucide-react';
import { apiGet } from '../../lib/http/client';
import { readStorage, writeStorage } from '../../lib/storage';

const DISMISSED_KEY = 'orvex.update.dismissed';

interface UpdateCheck {
  updateAvailable?: unknown;
  latestVersion?: unknown;
  currentVersion?: unknown;
  releaseUrl?: unknown;
}

interface Notice {
  latest: string;
  current: string;
  releaseUrl: string | null;
}

export function ServerUpdateBanner(): ReactElement | null {
  const { t } = useTranslation();
  const [notice, setNotice] = useState<Notice | null>(null);
  useEffect(() => {
    let alive = true;
    apiGet<UpdateCheck>('/orvex/updates/check').then(
      (answer) => {
        const latest = answer.latestVersion;
        if (!alive || !answer.updateAvailable || typeof latest !== 'string' || latest === '')
          return;
        if (readStorage(DISMISSED_KEY) === latest) return;
        setNotice({
          latest,
          current: typeof answer.currentVersion === 'string' ? answer.currentVersion : '',
          releaseUrl:
            typeof answer.releaseUrl === 'string' && answer.releaseUrl !== ''
              ? answer.releaseUrl
              : null,
        });
      },
      () => undefined, // a background read: stay hidden
    );
    return () => {
      alive = false;
    };
  }, []);
  if (notice === null) return null;
  const onDismiss = (): void => {
    writeStorage(DISMISSED_KEY, notice.latest);
    setNotice(null);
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
        {notice.releaseUrl !== null ? (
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
