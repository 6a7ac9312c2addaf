import { readStorage, removeStorage, writeStorage } from '../lib/storage';

export const SKIPPED_VERSION_KEY = 'orvex.updater.skippedVersion';
export const DEFERRED_VERSION_KEY = 'orvex.updater.deferredVersion';

export function skippedVersion(): string | null {
  return readStorage(SKIPPED_VERSION_KEY);
}

export function skipVersion(version: string): void {
  writeStorage(SKIPPED_VERSION_KEY, version);
}

export function deferVersion(version: string): void {
  writeStorage(DEFERRED_VERSION_KEY, version);
}

/** Reads and removes the version deferred to this start, if any. */
export function takeDeferredVersion(): string | null {
  const version = readStorage(DEFERRED_VERSION_KEY);
  if (version !== null) removeStorage(DEFERRED_VERSION_KEY);
  return version === '' ? null : version;
}
