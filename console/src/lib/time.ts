// How long ago something happened, in the largest whole unit; pages turn it into words.

export type AgeUnit = 'seconds' | 'minutes' | 'hours' | 'days';

export interface Age {
  unit: AgeUnit;
  count: number;
}

const MINUTE = 60;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

/** The age of a moment (milliseconds); a moment ahead of our clock is 0 seconds old. */
export function ageBetween(atMs: number, nowMs: number): Age {
  const seconds = Math.max(0, Math.floor((nowMs - atMs) / 1000));
  if (seconds < MINUTE) return { unit: 'seconds', count: seconds };
  if (seconds < HOUR) return { unit: 'minutes', count: Math.floor(seconds / MINUTE) };
  if (seconds < DAY) return { unit: 'hours', count: Math.floor(seconds / HOUR) };
  return { unit: 'days', count: Math.floor(seconds / DAY) };
}

/** The age of a time text; null when it is not a time. */
export function ageOf(timestamp: string, nowMs: number = Date.now()): Age | null {
  const at = Date.parse(timestamp);
  return Number.isNaN(at) ? null : ageBetween(at, nowMs);
}
