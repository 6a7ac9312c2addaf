// The server's update answers as the page reads them, and how sizes and ages are shown.

export interface UpdateCheck {
  updateAvailable: boolean;
  currentVersion: string;
  latestVersion: string;
  checkedAt: string;
  releaseUrl: string | null;
}

export interface StagedDownload {
  filename: string;
  sizeBytes: number;
  modifiedAt: string;
  sha256: string;
  path: string;
}

function record(value: unknown): Record<string, unknown> {
  return value !== null && typeof value === 'object' ? (value as Record<string, unknown>) : {};
}

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

function count(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

export function readUpdateCheck(answer: unknown): UpdateCheck {
  const a = record(answer);
  const url = text(a.releaseUrl);
  return {
    updateAvailable: a.updateAvailable === true,
    currentVersion: text(a.currentVersion),
    latestVersion: text(a.latestVersion),
    checkedAt: text(a.checkedAt),
    releaseUrl: url === '' ? null : url,
  };
}

export function readStagedDownload(value: unknown): StagedDownload {
  const d = record(value);
  return {
    filename: text(d.filename),
    sizeBytes: count(d.sizeBytes),
    modifiedAt: text(d.modifiedAt),
    sha256: text(d.sha256),
    path: text(d.path),
  };
}

export function readDownloads(answer: unknown): StagedDownload[] {
  const list = Array.isArray(answer) ? answer : record(answer).downloads;
  return Array.isArray(list) ? list.map(readStagedDownload).filter((d) => d.filename !== '') : [];
}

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
