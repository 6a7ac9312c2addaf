import { apiDelete, apiGet, apiPost } from '../../../lib/http/client';

// The server's update endpoints and their answers as the console reads them.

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

const base = '/orvex/updates';

export const updateKeys = {
  all: ['updates'] as const,
  check: () => [...updateKeys.all, 'check'] as const,
  downloads: () => [...updateKeys.all, 'downloads'] as const,
};

export async function fetchUpdateCheck(signal?: AbortSignal): Promise<UpdateCheck> {
  return readUpdateCheck(await apiGet(`${base}/check`, signal));
}

/** Asks the server to look for a release now. */
export async function checkForUpdateNow(): Promise<UpdateCheck> {
  return readUpdateCheck(await apiPost(`${base}/check`, {}));
}

export async function fetchDownloads(signal?: AbortSignal): Promise<StagedDownload[]> {
  return readDownloads(await apiGet(`${base}/downloads`, signal));
}

export async function stageDownload(body: unknown): Promise<StagedDownload> {
  return readStagedDownload(await apiPost(`${base}/download`, body));
}

export function deleteDownload(filename: string): Promise<unknown> {
  return apiDelete(`${base}/downloads/${encodeURIComponent(filename)}`);
}
