import type { Config } from './types';

const SOURCE_ENGINES: Record<string, string> = {
  imap: 'email',
  mqtt: 'mqtt',
  webhook: 'webhook',
  manual: 'manual',
};
const SINK_CHANNELS = new Set(['telegram', 'email', 'webhook', 'dashboard']);

const SOURCE_WORDS: [string, string[]][] = [
  ['email', ['email', 'mail', 'imap', 'inbox']],
  ['mqtt', ['mqtt', 'iot', 'sensor', 'capteur']],
  ['manual', ['manual', 'form', 'formulaire']],
];
const SINK_WORDS: [string, string[]][] = [
  ['telegram', ['telegram']],
  ['email', ['email', 'mail', 'alert', 'alerte']],
  ['webhook', ['webhook', 'forward', 'http']],
];

function byWords(label: string, table: [string, string[]][], fallback: string): string {
  const lower = label.toLowerCase();
  return table.find(([, words]) => words.some((w) => lower.includes(w)))?.[0] ?? fallback;
}

/** The connector kind of a source or sink that carries none: from its config, else its label. */
export function inferConnectorKind(
  type: 'source' | 'sink',
  label: string,
  config: Config | undefined,
): string {
  if (type === 'source') {
    const engine = config?.engine;
    if (typeof engine === 'string' && SOURCE_ENGINES[engine]) return SOURCE_ENGINES[engine];
    return byWords(label, SOURCE_WORDS, 'webhook');
  }
  const channel = config?.channel;
  if (typeof channel === 'string' && SINK_CHANNELS.has(channel)) return channel;
  return byWords(label, SINK_WORDS, 'dashboard');
}
