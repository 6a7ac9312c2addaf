import i18next from 'i18next';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { initI18n } from './index';

afterEach(() => {
  vi.unstubAllGlobals();
});

function browserLanguage(tag: string): void {
  vi.spyOn(window.navigator, 'language', 'get').mockReturnValue(tag);
  vi.spyOn(window.navigator, 'languages', 'get').mockReturnValue([tag]);
}

describe('start-up language', () => {
  it.each([
    { stored: 'de', browser: 'fr-FR', expected: 'de' },
    { stored: null, browser: 'pt-BR', expected: 'pt' },
    { stored: 'xx', browser: 'ja-JP', expected: 'ja' },
    { stored: null, browser: 'ru-RU', expected: 'en' },
  ])('stored $stored, browser $browser → $expected', async ({ stored, browser, expected }) => {
    if (stored !== null) window.localStorage.setItem('orvex-locale', stored);
    browserLanguage(browser);
    const instance = i18next.createInstance();
    await initI18n(instance);
    expect(instance.resolvedLanguage).toBe(expected);
    expect(document.documentElement.lang).toBe(expected);
    expect(document.documentElement.dir).toBe('ltr');
    expect(window.localStorage.getItem('orvex-locale')).toBe(expected);
    if (expected !== 'en') expect(instance.t('sidebar.signOut')).not.toBe('Sign out');
  });
});
