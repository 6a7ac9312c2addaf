import { mergeLocaleTrees, type LocaleTree } from './localeFiles';

// English ships in the entry module so the first paint never waits for a translation file.
const files = import.meta.glob<LocaleTree>('./locales/en/*.json', {
  eager: true,
  import: 'default',
});

export const english: LocaleTree = mergeLocaleTrees(
  Object.keys(files)
    .sort()
    .map((path) => files[path] as LocaleTree),
);
