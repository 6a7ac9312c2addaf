// Each language folder holds several JSON files (one per area of the console) that together
// form the single "common" namespace; keeping them apart lets areas grow without touching
// one shared file.
export type LocaleTree = Record<string, unknown>;

function isTree(value: unknown): value is LocaleTree {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

export function mergeLocaleTrees(trees: LocaleTree[]): LocaleTree {
  const out: LocaleTree = {};
  for (const tree of trees) {
    for (const [key, value] of Object.entries(tree)) {
      const existing = out[key];
      out[key] = isTree(existing) && isTree(value) ? mergeLocaleTrees([existing, value]) : value;
    }
  }
  return out;
}

/** The language of a glob key such as "./locales/de/pipelines.json". */
export function languageOfPath(path: string): string | undefined {
  return /\/locales\/([^/]+)\/[^/]+\.json$/.exec(path)?.[1];
}
