export interface Release {
  version: string;
  date: string;
  summary: string;
  added?: string[];
  improved?: string[];
  fixed?: string[];
  behind?: string[];
}

/** Newest first. */
export const releaseHistory: readonly Release[] = [
  {
    version: '2.7.9',
    date: '2026-12-14',
    summary:
      'The desktop console: one window, a local server that looks after itself, and a live connection to your agents.',
    added: [
      'Side bar that follows your role, with an approvals badge and an organisation switcher.',
      'Live updates over a server event stream, upgraded to a WebSocket when the network allows.',
      'Console available in English, French, German, Spanish, Portuguese, Japanese and Chinese.',
    ],
    improved: ['Sessions renew themselves a minute before they expire.'],
    fixed: ['A stopped local server is reported within a minute instead of leaving pages waiting.'],
    behind: ['Pages load on first use, so the console starts faster.'],
  },
];

/** "2026-07-10" → "July 10, 2026" (read as a calendar date, not shifted by the time zone). */
export function formatReleaseDate(isoDate: string, locale = 'en-US'): string {
  const [year, month, day] = isoDate.split('-').map(Number);
  if (!year || !month || !day) return isoDate;
  const date = new Date(Date.UTC(year, month - 1, day));
  return date.toLocaleDateString(locale, {
    year: 'numeric',
    month: 'long',
    day: 'numeric',
    timeZone: 'UTC',
  });
}
