/** A visible text chosen by pure logic: its translation key and English default. */
export interface Message {
  labelKey: string;
  label: string;
  values?: Record<string, string | number>;
}

export function message(m: Message, values?: Record<string, string | number>): Message {
  return values ? { ...m, values } : m;
}
