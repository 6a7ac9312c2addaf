// Lists every translation key the sources use, with its English default, as nested JSON.
// Usage: node scripts/extract-keys.mjs  (prints every key; each area keeps its keys in its own locale file)
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';

const callPattern =
  /\b(?:t|message)\(\s*'([\w.-]+)'\s*,\s*(?:'((?:\\.|[^'\\])*)'|"((?:\\.|[^"\\])*)")/g;
const tablePattern =
  /(?:labelKey|titleKey):\s*'([\w.-]+)',\s*(?:label|title):\s*'((?:\\.|[^'\\])*)'/g;

function sources(dir) {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) return sources(path);
    return /\.tsx?$/.test(name) && !/\.test\.tsx?$/.test(name) ? [path] : [];
  });
}

export function extractKeys(root) {
  const keys = new Map();
  for (const file of sources(root)) {
    const text = readFileSync(file, 'utf8');
    for (const match of text.matchAll(callPattern))
      keys.set(match[1], (match[2] ?? match[3]).replace(/\\(.)/g, '$1'));
    for (const match of text.matchAll(tablePattern))
      keys.set(match[1], match[2].replace(/\\(.)/g, '$1'));
  }
  return keys;
}

function nest(keys) {
  const tree = {};
  for (const [key, value] of [...keys].sort(([a], [b]) => a.localeCompare(b))) {
    const parts = key.split('.');
    let node = tree;
    for (const part of parts.slice(0, -1)) node = node[part] ??= {};
    node[parts.at(-1)] = value;
  }
  return tree;
}

if (import.meta.url === `file://${process.argv[1]}`) {
  process.stdout.write(`${JSON.stringify(nest(extractKeys('src')), null, 2)}\n`);
}
