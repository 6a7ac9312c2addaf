import { useEffect, useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { checkDesktopUpdate, installDesktopUpdate } from './desktopUpdate';
import { deferVersion, skipVersion } from './updateStorage';

const CHECK_DELAY_MS = 5000;

const BUTTON =
  'rounded-md border border-sky-500/40 px-2 py-1 text-xs font-medium hover:bg-sky-900 disabled:cursor-not-allowed disabled:opacity-50';

/** Offers a new desktop version found through the shell; stays hidden outside it. */
export function DesktopUpdateBanner({
  delayMs = CHECK_DELAY_MS,
}: {
  delayMs?: number;
}): ReactElement | null {
  const { t } = useTranslation();
  const [version, setVersion] = useState<string | null>(null);
  const [hidden, setHidden] = useState(false);
  const [installing, setInstalling] = useState(false);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    let alive = true;
    const check = (): void => {
      void checkDesktopUpdate().then((found) => {
        if (alive && found.available && found.version !== '' && !found.skipped)
          setVersion(found.version);
      });
    };
    if (delayMs <= 0) {
      check();
      return () => {
        alive = false;
      };
    }
    const timer = setTimeout(check, delayMs);
    return () => {
      alive = false;
      clearTimeout(timer);
    };
  }, [delayMs]);

  if (version === null || hidden) return null;

  const onDefer = (): void => {
    deferVersion(version);
    setHidden(true);
  };
  const onSkip = (): void => {
    skipVersion(version);
    setHidden(true);
  };
  const onInstall = async (): Promise<void> => {
    setInstalling(true);
    setError(null);
    const result = await installDesktopUpdate();
    if (result.ok) return;
    setError(result.message || t('desktopUpdate.installFailed', 'Install failed.'));
    setInstalling(false);
  };

  return (
    <div
      role="status"
      aria-label={t('desktopUpdate.bannerLabel', 'Desktop update')}
      id="desktop-update-banner"
      className="flex flex-wrap items-center gap-2 border-b border-sky-500/30 bg-sky-950/70 px-4 py-2 text-sm text-sky-100"
    >
      <span className="flex-1">
        {t('desktopUpdate.available', 'Orvex {{version}} is available.', { version })}
      </span>
      {error !== null ? (
        <span role="alert" className="text-rose-300">
          {error}
        </span>
      ) : null}
      <button
        type="button"
        className={BUTTON}
        disabled={installing}
        onClick={onDefer}
        title={t(
          'desktopUpdate.deferTip',
          'Install the update next time you quit and reopen Orvex — no in-flight state lost.',
        )}
      >
        {t('desktopUpdate.defer', 'Install on next launch')}
      </button>
      <button
        type="button"
        className={`${BUTTON} bg-sky-700 text-white`}
        disabled={installing}
        onClick={() => void onInstall()}
        title={t(
          'desktopUpdate.installTip',
          'Install the update right now — the app will restart immediately.',
        )}
      >
        {installing
          ? t('desktopUpdate.installing', 'Installing…')
          : t('desktopUpdate.installNow', 'Install now')}
      </button>
      <button
        type="button"
        className={BUTTON}
        disabled={installing}
        onClick={onSkip}
        title={t(
          'desktopUpdate.skipTip',
          'Skip this specific version. A newer release will still surface.',
        )}
      >
        {t('desktopUpdate.skip', 'Skip')}
      </button>
    </div>
  );
}
