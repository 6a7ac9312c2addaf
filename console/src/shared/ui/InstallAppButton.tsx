import { useSyncExternalStore, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Download } from 'lucide-react';
import {
  hasInstallOffer,
  promptInstall,
  runsAsApp,
  subscribeInstallOffer,
} from '../../lib/installOffer';

/** "Install Orvex": only while the browser offers an install and we are not installed already. */
export function InstallAppButton({
  collapsed = false,
}: {
  collapsed?: boolean;
}): ReactElement | null {
  const { t } = useTranslation();
  const offered = useSyncExternalStore(subscribeInstallOffer, hasInstallOffer, () => false);
  if (!offered || runsAsApp()) return null;
  return (
    <button
      type="button"
      onClick={() => void promptInstall()}
      className="flex w-full items-center gap-3 rounded-md px-3 py-1.5 text-sm text-slate-300 hover:bg-slate-800 hover:text-white"
    >
      <Download aria-hidden="true" className="h-4 w-4 shrink-0" />
      <span className={collapsed ? 'sr-only' : ''}>{t('installApp.button', 'Install Orvex')}</span>
    </button>
  );
}
