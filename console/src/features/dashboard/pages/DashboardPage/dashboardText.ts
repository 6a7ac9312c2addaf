export type GreetingKey = 'morning' | 'afternoon' | 'evening';

/** The greeting for a local hour (0–23). */
export function greetingFor(hour: number): GreetingKey {
  if (hour < 12) return 'morning';
  if (hour < 18) return 'afternoon';
  return 'evening';
}

export type AgeUnit = 'now' | 'minutes' | 'hours' | 'days';

/** How long ago a time was, in the largest whole unit; unreadable or future times are "now". */
export function ageOf(timestamp: string, nowMs: number): { unit: AgeUnit; count: number } {
  const then = Date.parse(timestamp);
  const seconds = Number.isNaN(then) ? 0 : Math.floor((nowMs - then) / 1000);
  if (seconds < 60) return { unit: 'now', count: 0 };
  if (seconds < 3600) return { unit: 'minutes', count: Math.floor(seconds / 60) };
  if (seconds < 86400) return { unit: 'hours', count: Math.floor(seconds / 3600) };
  return { unit: 'days', count: Math.floor(seconds / 86400) };
}
