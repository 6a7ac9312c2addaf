import i18n, { type BackendModule, type i18n as I18n, type ReadCallback } from 'i18next';
import LanguageDetector from 'i18next-browser-languagedetector';
import { initReactI18next } from 'react-i18next';
import en from './locales/en/common.json';
import { LANGUAGES, LOCALE_STORAGE_KEY, supportedLanguage } from '../lib/language';

// English ships in the entry module; other languages load on demand, one small module each.
const localeModules = import.meta.glob<{ default: Record<string, unknown> }>([
  './locales/*/common.json',
  '!./locales/en/common.json',
]);

const lazyLocales: BackendModule = {
  type: 'backend',
  init: () => undefined,
  read: (language: string, _namespace: string, callback: ReadCallback) => {
    const load = localeModules[`./locales/${language}/common.json`];
    if (!load) {
      callback(null, {});
      return;
    }
    load().then(
      (module) => callback(null, module.default as never),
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
      resources: { en: { common: en } },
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
