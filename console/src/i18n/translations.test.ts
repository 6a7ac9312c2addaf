// @vitest-environment node
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { extractKeys } from '../../scripts/extract-keys.mjs';
import { LANGUAGES } from '../lib/language';

const localesDir = join(__dirname, 'locales');

function flatten(tree: Record<string, unknown>, prefix = ''): Map<string, unknown> {
  const out = new Map<string, unknown>();
  for (const [key, value] of Object.entries(tree)) {
    if (value !== null && typeof value === 'object') {
      for (const [inner, leaf] of flatten(value as Record<string, unknown>, `${prefix}${key}.`))
        out.set(inner, leaf);
    } else out.set(`${prefix}${key}`, value);
  }
  return out;
}

function locale(language: string): Map<string, unknown> {
  const out = new Map<string, unknown>();
  for (const file of readdirSync(join(localesDir, language)).filter((f) => f.endsWith('.json'))) {
    const tree = JSON.parse(readFileSync(join(localesDir, language, file), 'utf8')) as Record<
      string,
      unknown
    >;
    for (const [key, value] of flatten(tree)) {
      if (out.has(key)) throw new Error(`${language}/${file} repeats the key ${key}`);
      out.set(key, value);
    }
  }
  return out;
}

const used = extractKeys(join(__dirname, '..'));
const english = locale('en');

describe('translations', () => {
  it('has a folder for exactly the seven languages', () => {
    expect(readdirSync(localesDir).sort()).toEqual([...LANGUAGES].sort());
  });

  it('English holds every key the code uses, with the same text as the in-code default', () => {
    const missing = [...used]
      .filter(([key, text]) => english.get(key) !== text)
      .map(([key]) => key);
    expect(missing).toEqual([]);
  });

  it('every language has the same files as English', () => {
    const files = (language: string) => readdirSync(join(localesDir, language)).sort();
    for (const language of LANGUAGES) expect(files(language)).toEqual(files('en'));
  });

  it.each(LANGUAGES.filter((language) => language !== 'en'))(
    '%s translates every English key',
    (language) => {
      const translated = locale(language);
      const missing = [...english.keys()].filter(
        (key) => typeof translated.get(key) !== 'string' || translated.get(key) === '',
      );
      const extra = [...translated.keys()].filter((key) => !english.has(key));
      expect({ missing, extra }).toEqual({ missing: [], extra: [] });
    },
  );
});
