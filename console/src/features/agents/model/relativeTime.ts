// "just now", "5m ago", "3h ago", "2d ago" or a date, for revision and activity rows.

export type RelativeTime =
  | { kind: 'justNow' }
  | { kind: 'minutes'; count: number }
  | { kind: 'hours'; count: number }
  | { kind: 'days'; count: number }
  | { kind: 'date'; date: Date };

const MINUTES_PER_DAY = 24 * 60;

/**
 * The age of `timestamp` in minutes rounded; `dayLimit` days and older (0: from one day on)
 * read as a date. Null when the text is not a time.
 */
export function relativeTime(
  timestamp: string,
  nowMs: number,
  dayLimit: number,
): RelativeTime | null {
  const at = Date.parse(timestamp);
  if (Number.isNaN(at)) return null;
  const minutes = Math.max(0, Math.round((nowMs - at) / 60_000));
  if (minutes < 1) return { kind: 'justNow' };
  if (minutes < 60) return { kind: 'minutes', count: minutes };
  if (minutes < MINUTES_PER_DAY) return { kind: 'hours', count: Math.floor(minutes / 60) };
  const days = Math.floor(minutes / MINUTES_PER_DAY);
  if (days < dayLimit) return { kind: 'days', count: days };
  return { kind: 'date', date: new Date(at) };
}
