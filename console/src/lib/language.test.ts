// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { chooseLanguage, normalizeLanguage } from './language';

describe('language choice', () => {
  it.each([
    ['pt', 'fr', 'de-DE', 'pt'],
    ['xx', 'fr', 'de-DE', 'fr'],
    [null, null, 'pt-BR', 'pt'],
    [null, 'FR-ca', 'en-US', 'fr'],
    [null, 'klingon', 'zh-Hans-CN', 'zh'],
    ['', null, 'xx-YY', 'en'],
    [null, null, null, 'en'],
  ])('stored %s, server %s, browser %s → %s', (stored, server, browser, expected) => {
    expect(chooseLanguage(stored, server, browser)).toBe(expected);
  });

  it.each([
    ['ja-JP', 'ja'],
    ['es_419', 'es'],
    ['ru', 'en'],
    [undefined, 'en'],
  ])('normalises %s to %s', (tag, expected) => {
    expect(normalizeLanguage(tag)).toBe(expected);
  });
});
