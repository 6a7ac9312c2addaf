// Opens an address outside the console: the shell's command, its opener facility, a new browser
// window, and as last resort the clipboard with a toast saying so.
import i18n from 'i18next';
import { showToast } from '../shared/toast/useToastStore';
import { bridgeInvoke } from './bridge';

async function throughShell(url: string): Promise<boolean> {
  const invoke = bridgeInvoke();
  if (invoke === null) return false;
  try {
    await invoke('orvex_open_url', { url });
    return true;
  } catch {
    // This shell has no such command: its opener facility is next.
  }
  try {
    await invoke('plugin:opener|open_url', { url });
    return true;
  } catch (error) {
    console.warn('[opener] the shell could not open the link', error);
    return false;
  }
}

function openWindow(url: string): boolean {
  // "noopener" in the feature string makes open() return null even on success, so the new
  // window is cut from this page by hand instead.
  const opened = window.open(url, '_blank');
  if (opened === null) return false;
  opened.opener = null;
  return true;
}

function copyWithTextArea(text: string): boolean {
  const area = document.createElement('textarea');
  area.value = text;
  area.setAttribute('readonly', '');
  area.style.position = 'fixed';
  area.style.opacity = '0';
  document.body.appendChild(area);
  area.select();
  try {
    return document.execCommand('copy');
  } catch {
    return false;
  } finally {
    area.remove();
  }
}

export async function copyText(text: string): Promise<boolean> {
  try {
    if (navigator.clipboard !== undefined) {
      await navigator.clipboard.writeText(text);
      return true;
    }
  } catch {
    // fall through to the text area
  }
  return copyWithTextArea(text);
}

export async function openExternal(url: string): Promise<void> {
  if (await throughShell(url)) return;
  if (openWindow(url)) return;
  if (await copyText(url)) {
    showToast(
      i18n.t('opener.copied', 'Link copied to clipboard — paste it in your browser to open.'),
      'info',
    );
  } else {
    showToast(
      i18n.t('opener.failed', 'Could not open the link. Please copy the URL from the page.'),
      'error',
    );
  }
}
