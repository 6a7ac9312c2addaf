// Libraries grouped by kind, so the index page preloads a few stable modules and pages share them;
// each language other than English becomes a small module of its own.
const groups: ReadonlyArray<readonly [string, RegExp]> = [
  ['react', /node_modules\/(react|react-dom|scheduler|react-router)\//],
  [
    'i18n',
    /node_modules\/(i18next|react-i18next|i18next-browser-languagedetector|void-elements|html-parse-stringify)\//,
  ],
  ['icons', /node_modules\/lucide-react\//],
  ['store', /node_modules\/zustand\//],
];

export function libraryChunk(id: string): string | null {
  const normalized = id.replaceAll('\\', '/');
  const locale = /\/i18n\/locales\/(\w+)\/common\.json$/.exec(normalized);
  if (locale) return locale[1] === 'en' ? null : `locale-${locale[1]}`;
  for (const [name, pattern] of groups) {
    if (pattern.test(normalized)) return name;
  }
  return null;
}
