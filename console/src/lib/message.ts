import type { TFunction } from 'i18next';

/**
 * A visible text chosen by pure logic: its translation key, the English default and the values
 * for its placeholders. An empty key marks a text that cannot be translated (a server's or a
 * parser's own words), shown as is.
 */
export interface Message {
  key: string;
  text: string;
  values?: Record<string, string | number>;
}

export function message(
  key: string,
  text: string,
  values?: Record<string, string | number>,
): Message {
  return values ? { key, text, values } : { key, text };
}

/** A text to show as it is, without translation. */
export function verbatim(text: string): Message {
  return { key: '', text };
}

/** The message in the reader's language; untranslatable texts show as is. */
export function messageText(t: TFunction, m: Message): string {
  if (m.key === '') return m.text;
  return t(m.key, m.text, m.values ?? {});
}
