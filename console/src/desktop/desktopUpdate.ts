// The banner's two calls: a quiet check and the install, neither of which ever throws.
import i18n from 'i18next';
import { bridgeInvoke, errorText } from './bridge';
import { guardRefusal, readUpdateAnswer } from './updateAnswer';
import { skippedVersion } from './updateStorage';

export interface DesktopUpdateCheck {
  available: boolean;
  version: string;
  body: string;
  skipped: boolean;
}

export type InstallResult = { ok: true } | { ok: false; message: string };

const NOT_AVAILABLE: DesktopUpdateCheck = {
  available: false,
  version: '',
  body: '',
  skipped: false,
};

export async function checkDesktopUpdate(): Promise<DesktopUpdateCheck> {
  const invoke = bridgeInvoke();
  if (invoke === null) return NOT_AVAILABLE;
  let answer: unknown;
  try {
    answer = await invoke('orvex_check_update');
  } catch {
    return NOT_AVAILABLE;
  }
  const offer = readUpdateAnswer(answer);
  if (!offer.available) return NOT_AVAILABLE;
  return {
    available: true,
    version: offer.version,
    body: offer.body,
    skipped: offer.version === skippedVersion(),
  };
}

export async function installDesktopUpdate(): Promise<InstallResult> {
  if (typeof window === 'undefined')
    return { ok: false, message: i18n.t('desktopUpdate.noWindow', 'No window context.') };
  const invoke = bridgeInvoke();
  if (invoke === null)
    return {
      ok: false,
      message: i18n.t('desktopUpdate.notInDesktop', 'Not running in Orvex Desktop.'),
    };
  try {
    const refusal = guardRefusal(await invoke('orvex_install_update'));
    if (refusal === null) return { ok: true };
    return {
      ok: false,
      message: refusal || i18n.t('desktopUpdate.blocked', 'Update blocked by guard.'),
    };
  } catch (error) {
    return { ok: false, message: errorText(error, '') };
  }
}
