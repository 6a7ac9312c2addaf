// The texts of the interactive update check's dialogs.
import i18n from 'i18next';
import type { UpdateFailure } from './updateAttempt';

const NOTES_LIMIT = 500;

export function confirmInstallText(version: string, notes: string): string {
  const first = i18n.t('desktopUpdate.confirmNew', 'A new version {{version}} is available.', {
    version,
  });
  const question = i18n.t('desktopUpdate.confirmQuestion', 'Install now? The app will restart.');
  const trimmed = notes.trim();
  if (trimmed === '') return `${first} ${question}`;
  const shown = trimmed.length > NOTES_LIMIT ? `${trimmed.slice(0, NOTES_LIMIT)}…` : trimmed;
  const label = i18n.t('desktopUpdate.releaseNotes', 'Release notes:');
  return `${first}\n\n${label}\n${shown}\n\n${question}`;
}

export function failureAlertText(result: UpdateFailure): string {
  const elapsed = Number.isFinite(result.elapsedMs)
    ? i18n.t('desktopUpdate.after', ' (after {{seconds}}s)', {
        seconds: (result.elapsedMs / 1000).toFixed(1),
      })
    : '';
  const code = result.errorCode !== '' ? `[${result.errorCode}] ` : '';
  return (
    `${i18n.t('desktopUpdate.failedTitle', 'Update check failed')} ${elapsed}.\n\n` +
    `${code}${result.message}\n\n` +
    `${i18n.t('desktopUpdate.manifestUrl', 'Manifest URL:')} ${result.urlPolled}\n\n` +
    i18n.t(
      'desktopUpdate.diagnosticsHint',
      'Open Settings → Updates → Diagnostics for more details.',
    )
  );
}

export function latestText(): string {
  return i18n.t('desktopUpdate.latest', 'You are already on the latest version.');
}

export function installedText(): string {
  return i18n.t(
    'desktopUpdate.installed',
    'Update installed. Please quit and reopen Kestravane Orvex to use the new version.',
  );
}

export function notInDesktopText(): string {
  return i18n.t(
    'desktopUpdate.onlyInDesktop',
    'Auto-update is only available in the Orvex Desktop build.',
  );
}
