// @vitest-environment node
import { createInstance, type TFunction } from 'i18next';
import { describe, expect, it } from 'vitest';
import { message, messageText, verbatim } from './message';

async function translator(resources: Record<string, string>): Promise<TFunction> {
  const i18n = createInstance();
  await i18n.init({
    showSupportNotice: false,
    lng: 'fr',
    resources: { fr: { translation: resources } },
  });
  return i18n.t;
}

describe('messageText', () => {
  it.each([
    ['a translated key', message('a.b', 'English'), 'Français'],
    ['a missing key falls back to the English', message('a.missing', 'English'), 'English'],
    ['values fill the placeholders', message('a.count', '{{n}} items', { n: 3 }), '3 éléments'],
    ['values fill the English too', message('a.none', '{{n}} items', { n: 2 }), '2 items'],
    ['an empty key is shown as is', verbatim('{{n}} a.b'), '{{n}} a.b'],
  ])('%s', async (_name, m, expected) => {
    const t = await translator({ 'a.b': 'Français', 'a.count': '{{n}} éléments' });
    expect(messageText(t, m)).toBe(expected);
  });
});
