export const LANGUAGES = ['en', 'fr', 'de', 'es', 'pt', 'ja', 'zh'] as const;
export type Language = (typeof LANGUAGES)[number];
export const LOCALE_STORAGE_KEY = 'orvex-locale';

/** Reduces a tag to its primary subtag; null when that is not one of ours. */
export function supportedLanguage(tag: string | null | undefined): Language | null {
  if (!tag) return null;
  const primary = tag.trim().toLowerCase().split(/[-_]/)[0] ?? '';
  return (LANGUAGES as readonly string[]).includes(primary) ? (primary as Language) : null;
}

export function normalizeLanguage(tag: string | null | undefined): Language {
  return supportedLanguage(tag) ?? 'en';
}

/** Stored choice first, then the server's setting, then the browser, then English. */
export function chooseLanguage(
  stored: string | null,
  serverLanguage: string | null,
  browserLanguage: string | null,
): Language {
  return (
    supportedLanguage(stored) ??
    supportedLanguage(serverLanguage) ??
    supportedLanguage(browserLanguage) ??
    'en'
  );
}
