import i18n, { type i18n as I18n } from 'i18next';
import { mergeLocaleTrees, type LocaleTree } from './localeFiles';

// The English the first render needs (shell, layout, sign-in, dashboard, page titles) ships in
// the entry module; every other area loads with the first lazily loaded page, so new areas cost
// the entry nothing. Texts also carry their English default in code, so a text outside these
// areas never shows a bare key.
const entryFiles = import.meta.glob<LocaleTree>(
  [
    './locales/en/common.json',
    './locales/en/dashboard.json',
    './locales/en/desktop.json',
    './locales/en/routes.json',
  ],
  { eager: true, import: 'default' },
);

const pageFiles = import.meta.glob<LocaleTree>(
  [
    './locales/en/*.json',
    '!./locales/en/common.json',
    '!./locales/en/dashboard.json',
    '!./locales/en/desktop.json',
    '!./locales/en/routes.json',
  ],
  { import: 'default' },
);

function merged(files: Record<string, LocaleTree>): LocaleTree {
  return mergeLocaleTrees(
    Object.keys(files)
      .sort()
      .map((path) => files[path] as LocaleTree),
  );
}

export const english: LocaleTree = merged(entryFiles);

const pagesLoaded = new WeakMap<I18n, Promise<void>>();

/** Adds the English of every lazily loaded area; later calls share the first load. */
export function loadEnglishPages(instance: I18n = i18n): Promise<void> {
  let loaded = pagesLoaded.get(instance);
  if (loaded === undefined) {
    loaded = Promise.all(
      Object.keys(pageFiles)
        .sort()
        .map((path) => (pageFiles[path] as () => Promise<LocaleTree>)()),
    ).then((trees) => {
      instance.addResourceBundle('en', 'common', mergeLocaleTrees(trees), true, false);
    });
    pagesLoaded.set(instance, loaded);
  }
  return loaded;
}

/** Every English area at once, for tests that render pages without the router. */
export function allEnglish(): LocaleTree {
  const files = import.meta.glob<LocaleTree>('./locales/en/*.json', {
    eager: true,
    import: 'default',
  });
  return merged(files);
}
