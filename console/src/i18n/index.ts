import i18n, { type BackendModule, type i18n as I18n, type ReadCallback } from 'i18next';
import LanguageDetector from 'i18next-browser-languagedetector';
import { initReactI18next } from 'react-i18next';
import { english } from './english';
import { languageOfPath, mergeLocaleTrees, type LocaleTree } from './localeFiles';
import { LANGUAGES, LOCALE_STORAGE_KEY, supportedLanguage } from '../lib/language';

// English ships in the entry module; other languages load on demand, one small module each.
const localeModules = import.meta.glob<LocaleTree>(['./locales/*/*.json', '!./locales/en/*.json'], {
  import: 'default',
});

function loadersFor(language: string): (() => Promise<LocaleTree>)[] {
  return Object.keys(localeModules)
    .filter((path) => languageOfPath(path) === language)
    .sort()
    .map((path) => localeModules[path] as () => Promise<LocaleTree>);
}

const lazyLocales: BackendModule = {
  type: 'backend',
  init: () => undefined,
  read: (language: string, _namespace: string, callback: ReadCallback) => {
    const loaders = loadersFor(language);
    if (loaders.length === 0) {
      callback(null, {});
      return;
    }
    Promise.all(loaders.map((load) => load())).then(
      (trees) => callback(null, mergeLocaleTrees(trees) as never),
      (error: unknown) =>
        callback(error instanceof Error ? error : new Error(String(error)), false),
    );
  },
};

function followLanguage(language: string): void {
  document.documentElement.lang = language;
  document.documentElement.dir = 'ltr';
}

export function initI18n(instance: I18n = i18n): Promise<unknown> {
  instance.on('languageChanged', followLanguage);
  return instance
    .use(lazyLocales)
    .use(LanguageDetector)
    .use(initReactI18next)
    .init({
      resources: { en: { common: english } },
      partialBundledLanguages: true,
      ns: ['common'],
      defaultNS: 'common',
      fallbackLng: 'en',
      supportedLngs: [...LANGUAGES],
      load: 'languageOnly',
      interpolation: { escapeValue: false },
      showSupportNotice: false,
      react: { useSuspense: false },
      detection: {
        order: ['localStorage', 'navigator'],
        lookupLocalStorage: LOCALE_STORAGE_KEY,
        caches: ['localStorage'],
        // An unsupported stored value passes through unchanged so the next source is tried.
        convertDetectedLanguage: (tag: string) => supportedLanguage(tag) ?? tag,
      },
    });
}

export { i18n };
