// How sizes, ages and hashes of staged downloads are shown.

const KB = 1024;

export function formatSize(bytes: number): string {
  if (bytes < KB) return `${bytes} B`;
  if (bytes < KB ** 2) return `${(bytes / KB).toFixed(1)} KB`;
  if (bytes < KB ** 3) return `${(bytes / KB ** 2).toFixed(1)} MB`;
  return `${(bytes / KB ** 3).toFixed(2)} GB`;
}

export type AgeUnit = 's' | 'm' | 'h' | 'd';

/** How long ago `isoTime` was, in the largest unit that fits; null for an unreadable time. */
export function ageOf(
  isoTime: string,
  now: number = Date.now(),
): { amount: number; unit: AgeUnit } | null {
  const at = Date.parse(isoTime);
  if (Number.isNaN(at)) return null;
  const seconds = Math.max(0, Math.floor((now - at) / 1000));
  if (seconds < 60) return { amount: seconds, unit: 's' };
  if (seconds < 3600) return { amount: Math.floor(seconds / 60), unit: 'm' };
  if (seconds < 86400) return { amount: Math.floor(seconds / 3600), unit: 'h' };
  return { amount: Math.floor(seconds / 86400), unit: 'd' };
}

export function shortHash(hash: string): string {
  return `${hash.slice(0, 12)}…`;
}
