import i18n from 'i18next';
import { showToast } from '../stores/useToastStore';

/** Opens an address outside the console: a new browser window, else the clipboard as last resort. */
export async function openExternal(url: string): Promise<void> {
  // "noopener" in the feature string makes open() return null even on success, so the link is cut
  // from this page by hand instead.
  const opened = window.open(url, '_blank');
  if (opened) {
    opened.opener = null;
    return;
  }
  try {
    await navigator.clipboard.writeText(url);
    showToast(
      i18n.t('opener.copied', 'Link copied to clipboard — paste it in your browser to open.'),
      'info',
    );
  } catch {
    showToast(
      i18n.t('opener.failed', 'Could not open the link. Please copy the URL from the page.'),
      'error',
    );
  }
}
