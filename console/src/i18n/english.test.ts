import { createInstance } from 'i18next';
import { describe, expect, it } from 'vitest';
import { english, loadEnglishPages } from './english';

describe('English of lazily loaded areas', () => {
  it('is absent from the entry and present once the first page has loaded', async () => {
    const instance = createInstance();
    await instance.init({
      resources: { en: { common: english } },
      lng: 'en',
      ns: ['common'],
      defaultNS: 'common',
      showSupportNotice: false,
    });
    const key = 'canvas.metrics.errors';
    const text = (): string => instance.t(key, { count: 1, defaultValue: '{{count}} errors' });

    expect(text()).toBe('1 errors');
    await loadEnglishPages(instance);
    expect(text()).toBe('1 error');
  });
});
