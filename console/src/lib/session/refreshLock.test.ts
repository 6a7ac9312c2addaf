import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  LEASE_KEY,
  leaseLock,
  refreshLocks,
  withRefreshLock,
  type LockManagerLike,
} from './refreshLock';

/** A Web Locks stand-in: one holder per name, the others queue. */
function fakeWebLocks(): LockManagerLike & { names: string[] } {
  let tail = Promise.resolve();
  const names: string[] = [];
  return {
    names,
    request<T>(name: string, callback: () => Promise<T>): Promise<T> {
      names.push(name);
      const run = tail.then(callback);
      tail = run.then(
        () => undefined,
        () => undefined,
      );
      return run;
    },
  };
}

const pause = (ms: number): Promise<void> => new Promise((done) => setTimeout(done, ms));

/** Runs two renewals at once through the given locks and records how they interleave. */
async function twoAtOnce(first: LockManagerLike, second: LockManagerLike): Promise<string[]> {
  const trace: string[] = [];
  const renewal = (tab: string) => async (): Promise<string> => {
    trace.push(`${tab} in`);
    await pause(40);
    trace.push(`${tab} out`);
    return tab;
  };
  const results = await Promise.all([
    withRefreshLock(renewal('A'), first),
    withRefreshLock(renewal('B'), second),
  ]);
  expect(results).toEqual(['A', 'B']);
  return trace;
}

const serial = (trace: string[]): boolean =>
  trace.every((step, i) => i % 2 === 1 || trace[i + 1] === step.replace(' in', ' out'));

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('one renewal at a time', () => {
  it.each([
    ['Web Locks', () => ({ locks: fakeWebLocks(), tabs: 'shared' as const })],
    ['the storage lease', () => ({ locks: null, tabs: 'two' as const })],
  ])('with %s, two tabs never renew together', async (_label, make) => {
    const { locks, tabs } = make();
    const first = locks ?? leaseLock('tab-a');
    const second = tabs === 'shared' ? first : leaseLock('tab-b');
    const trace = await twoAtOnce(first, second);
    expect(trace).toHaveLength(4);
    expect(serial(trace)).toBe(true);
    expect(window.localStorage.getItem(LEASE_KEY)).toBeNull();
  });

  it('asks Web Locks for the one shared name', async () => {
    const locks = fakeWebLocks();
    vi.stubGlobal('navigator', { ...navigator, locks });
    await withRefreshLock(() => Promise.resolve(1));
    expect(locks.names).toEqual(['orvex.token-refresh']);
  });

  it('without Web Locks falls back to the storage lease', async () => {
    vi.stubGlobal('navigator', { ...navigator, locks: undefined });
    let leaseSeen: string | null = null;
    await withRefreshLock(() => {
      leaseSeen = window.localStorage.getItem(LEASE_KEY);
      return Promise.resolve();
    }, refreshLocks());
    expect(leaseSeen).toContain('"owner"');
    expect(window.localStorage.getItem(LEASE_KEY)).toBeNull();
  });
});

describe('the storage lease', () => {
  it('waits for another tab holding a live lease, and frees its own even after a failure', async () => {
    window.localStorage.setItem(
      LEASE_KEY,
      JSON.stringify({ owner: 'other', until: Date.now() + 60_000 }),
    );
    let ran = false;
    const waiting = leaseLock('me').request('x', () => {
      ran = true;
      return Promise.reject(new Error('refused'));
    });
    await pause(250);
    expect(ran).toBe(false);
    window.localStorage.removeItem(LEASE_KEY);
    await expect(waiting).rejects.toThrow('refused');
    expect(ran).toBe(true);
    expect(window.localStorage.getItem(LEASE_KEY)).toBeNull();
  });

  it.each([
    ['a lease left by a tab closed mid-renewal', JSON.stringify({ owner: 'gone', until: 1 })],
    ['an unreadable lease', '{not json'],
  ])('does not wait for %s', async (_label, lease) => {
    window.localStorage.setItem(LEASE_KEY, lease);
    const started = Date.now();
    await leaseLock('me').request('x', () => Promise.resolve());
    expect(Date.now() - started).toBeLessThan(1000);
  });

  it('goes ahead at once where storage keeps nothing', async () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('blocked', 'SecurityError');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('blocked', 'SecurityError');
    });
    await expect(leaseLock('me').request('x', () => Promise.resolve('done'))).resolves.toBe('done');
  });
});
