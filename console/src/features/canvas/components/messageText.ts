import type { TFunction } from 'i18next';
import type { Message } from '../model/messages';

/** A message chosen by pure logic, in the reader's language; untranslatable texts show as is. */
export function messageText(t: TFunction, m: Message): string {
  if (m.labelKey === '') return m.label;
  return t(m.labelKey, m.label, m.values ?? {});
}
