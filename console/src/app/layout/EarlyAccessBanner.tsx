import { useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Sparkles, X } from 'lucide-react';
import { openExternal } from '../../desktop/openExternal';
import { CONSOLE_VERSION, majorMinor } from '../../lib/consoleVersion';
import { completeOnboardingTask } from '../../features/onboarding/model/onboarding';
import { readStorage, writeStorage } from '../../lib/storage';
import { FEEDBACK_URL } from '../../lib/vendorLinks';

const DISMISSED_KEY = 'orvex.eap.dismissed';

export function platformFromUserAgent(userAgent: string): string | null {
  const ua = userAgent.toLowerCase();
  if (ua.includes('win')) return 'windows';
  if (ua.includes('mac')) return 'macos';
  if (ua.includes('linux')) return 'linux';
  return null;
}

export function feedbackUrl(userAgent: string, version: string): string {
  const url = new URL(FEEDBACK_URL);
  const platform = platformFromUserAgent(userAgent);
  if (platform !== null) url.searchParams.set('platform', platform);
  url.searchParams.set('version', version);
  return url.toString();
}

/** Shown until dismissed; a dismissal holds for the rest of the same major.minor release. */
export function EarlyAccessBanner({
  version = CONSOLE_VERSION,
}: {
  version?: string;
}): ReactElement | null {
  const { t } = useTranslation();
  const release = majorMinor(version);
  const [hidden, setHidden] = useState(() => readStorage(DISMISSED_KEY) === release);
  if (hidden) return null;
  const onFeedback = (): void => {
    completeOnboardingTask('visited.feedback');
    void openExternal(feedbackUrl(navigator.userAgent, version));
  };
  const onDismiss = (): void => {
    writeStorage(DISMISSED_KEY, release);
    setHidden(true);
  };
  return (
    <div
      role="region"
      aria-label={t('eap.title', 'Early Access')}
      className="flex flex-wrap items-center gap-3 border-b border-indigo-500/30 bg-indigo-950/60 px-4 py-2 text-sm"
    >
      <Sparkles aria-hidden="true" className="h-4 w-4 text-indigo-300" />
      <strong className="font-semibold text-indigo-200">{t('eap.title', 'Early Access')}</strong>
      <span className="flex-1 text-slate-300">
        {t('eap.message', 'You are an early operator. Your feedback shapes Orvex.')}
      </span>
      <button
        type="button"
        onClick={onFeedback}
        className="rounded-md bg-indigo-600 px-3 py-1 text-xs font-medium text-white hover:bg-indigo-600"
      >
        {t('eap.shareFeedback', 'Share feedback')}
      </button>
      <button
        type="button"
        onClick={onDismiss}
        className="flex items-center gap-1 rounded-md px-2 py-1 text-xs text-slate-400 hover:text-white"
      >
        <X aria-hidden="true" className="h-3 w-3" />
        {t('eap.dismiss', 'Dismiss')}
      </button>
    </div>
  );
}
