import { readStorage, removeStorage, writeStorage } from '../storage';

const LOCK_NAME = 'orvex.token-refresh';
export const LEASE_KEY = 'orvex.token-refresh.lease';
// Longer than a refresh request may take (15 s): a tab closed mid-refresh frees it by expiry.
const LEASE_MS = 20_000;
const SETTLE_MS = 30;
const POLL_MS = 100;

/** The part of the Web Locks API used here. */
export interface LockManagerLike {
  request<T>(name: string, callback: () => Promise<T>): Promise<T>;
}

interface Lease {
  owner: string;
  until: number;
}

const pause = (ms: number): Promise<void> => new Promise((done) => setTimeout(done, ms));

function readLease(): Lease | null {
  const raw = readStorage(LEASE_KEY);
  if (raw === null) return null;
  try {
    const lease = JSON.parse(raw) as Partial<Lease> | null;
    return typeof lease?.owner === 'string' && typeof lease.until === 'number'
      ? { owner: lease.owner, until: lease.until }
      : null;
  } catch {
    return null;
  }
}

/**
 * Takes the lease when it is free or expired. Two tabs writing at once both read back after a
 * short pause, and only the last writer finds its own name. Where storage keeps nothing (blocked
 * or full) there is nothing shared to guard, and the tab goes ahead.
 */
async function takeLease(owner: string): Promise<boolean> {
  const held = readLease();
  if (held !== null && held.owner !== owner && held.until > Date.now()) return false;
  const lease = JSON.stringify({ owner, until: Date.now() + LEASE_MS });
  writeStorage(LEASE_KEY, lease);
  if (readStorage(LEASE_KEY) !== lease) {
    const other = readLease();
    return other === null || other.until <= Date.now();
  }
  await pause(SETTLE_MS);
  return readLease()?.owner === owner;
}

/** A lock shared with other tabs through a short-lived lease in local storage. */
export function leaseLock(owner: string): LockManagerLike {
  return {
    async request<T>(_name: string, callback: () => Promise<T>): Promise<T> {
      while (!(await takeLease(owner))) await pause(POLL_MS);
      try {
        return await callback();
      } finally {
        if (readLease()?.owner === owner) removeStorage(LEASE_KEY);
      }
    },
  };
}

const tabLease = leaseLock(`${Date.now().toString(36)}-${Math.random().toString(36).slice(2)}`);

/** The browser's Web Locks where it has them, else the storage lease. */
export function refreshLocks(): LockManagerLike {
  const locks = typeof navigator !== 'undefined' ? navigator.locks : undefined;
  return locks !== undefined && locks !== null ? (locks as LockManagerLike) : tabLease;
}

/** Runs `renew` while no other tab of this console renews. */
export function withRefreshLock<T>(
  renew: () => Promise<T>,
  locks: LockManagerLike = refreshLocks(),
): Promise<T> {
  return locks.request(LOCK_NAME, renew);
}
