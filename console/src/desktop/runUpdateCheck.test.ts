import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, removeFakeBridge } from './fakeBridge';
import { runUpdateCheck } from './runUpdateCheck';
import { confirmInstallText } from './updateAlerts';
import { UPDATE_ENDPOINT_URL } from './updateAttempt';
import type { FacilityUpdate, UpdaterFacility } from './updaterFacility';

let alerts: string[];
let confirms: string[];
let accept: boolean;
const never = (): Promise<never> => new Promise(() => undefined);

beforeEach(() => {
  vi.useFakeTimers();
  alerts = [];
  confirms = [];
  accept = true;
  vi.spyOn(window, 'alert').mockImplementation((text) => alerts.push(String(text)));
  vi.spyOn(window, 'confirm').mockImplementation((text) => {
    confirms.push(String(text));
    return accept;
  });
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  vi.spyOn(console, 'info').mockImplementation(() => undefined);
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  removeFakeBridge();
});

const OFFER = { kind: 'update_installed', from: '2.7.9', to: '2.8.0' };

describe('runUpdateCheck through the shell command', () => {
  it('outside the shell fails NOT_IN_DESKTOP without an alert', async () => {
    const result = await runUpdateCheck();
    expect(result).toMatchObject({
      ok: false,
      errorCode: 'NOT_IN_DESKTOP',
      message: 'Auto-update is only available in the Orvex Desktop build.',
      urlPolled: UPDATE_ENDPOINT_URL,
    });
    expect(alerts).toEqual([]);
  });

  it.each([
    [{ kind: 'no_update' }, false, ['You are already on the latest version.']],
    [{ kind: 'no_update' }, true, []],
    [
      { kind: 'blocked_by_guard', message: 'too many' },
      false,
      ['You are already on the latest version.'],
    ],
  ])('answer %j (silent %s) alerts %j', async (answer, silent, expected) => {
    installFakeBridge({ orvex_check_update: () => answer });
    expect(await runUpdateCheck({ silent })).toEqual({ ok: true, outcome: 'no_update' });
    expect(alerts).toEqual(expected);
  });

  it('asks before installing and stops when declined', async () => {
    accept = false;
    const bridge = installFakeBridge({
      orvex_check_update: () => OFFER,
      orvex_install_update: () => OFFER,
    });
    expect(await runUpdateCheck()).toEqual({ ok: true, outcome: 'declined' });
    expect(confirms).toEqual([
      'A new version 2.8.0 is available. Install now? The app will restart.',
    ]);
    expect(bridge.invoke).not.toHaveBeenCalledWith('orvex_install_update', {});
  });

  it('installs when accepted and tells the user to restart', async () => {
    installFakeBridge({ orvex_check_update: () => OFFER, orvex_install_update: () => OFFER });
    expect(await runUpdateCheck()).toEqual({ ok: true, outcome: 'installed' });
    expect(alerts).toEqual([
      'Update installed. Please quit and reopen Kestravane Orvex to use the new version.',
    ]);
  });

  it.each<[string, () => unknown, string, string]>([
    [
      'a guard refusal',
      () => ({ kind: 'blocked_by_guard', message: 'Auto-update has failed 3 times' }),
      'INSTALL_FAILED',
      'Auto-update has failed 3 times',
    ],
    [
      'a rejected install',
      () => {
        throw 'download/install failed: signature mismatch';
      },
      'INSTALL_FAILED',
      'download/install failed: signature mismatch',
    ],
    [
      'an install that never answers',
      never,
      'TIMEOUT',
      'orvex_install_update did not return within 30000ms',
    ],
  ])('reports %s as %s', async (_, install, code, message) => {
    installFakeBridge({ orvex_check_update: () => OFFER, orvex_install_update: install });
    const pending = runUpdateCheck();
    await vi.advanceTimersByTimeAsync(30000);
    expect(await pending).toMatchObject({ ok: false, errorCode: code, message });
    expect(alerts).toHaveLength(1);
    expect(alerts[0]).toContain(`[${code}] ${message}`);
  });

  it('times the check out at 15 s without trying the fallback', async () => {
    const loadFacility = vi.fn();
    installFakeBridge({ orvex_check_update: never });
    const pending = runUpdateCheck({ loadFacility });
    await vi.advanceTimersByTimeAsync(14999);
    expect(alerts).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    const result = await pending;
    expect(result).toMatchObject({ ok: false, errorCode: 'TIMEOUT', elapsedMs: 15000 });
    expect(loadFacility).not.toHaveBeenCalled();
    expect(alerts).toEqual([
      'Update check failed  (after 15.0s).\n\n' +
        '[TIMEOUT] orvex_check_update did not return within 15000ms\n\n' +
        `Manifest URL: ${UPDATE_ENDPOINT_URL}\n\n` +
        'Open Settings → Updates → Diagnostics for more details.',
    ]);
  });

  it('stays quiet about failures when silent', async () => {
    installFakeBridge({ orvex_check_update: never });
    const pending = runUpdateCheck({ silent: true, loadFacility: vi.fn() });
    await vi.advanceTimersByTimeAsync(15000);
    expect(await pending).toMatchObject({ ok: false, errorCode: 'TIMEOUT' });
    expect(alerts).toEqual([]);
  });
});

function facility(check: () => Promise<FacilityUpdate | null>): () => Promise<UpdaterFacility> {
  return () => Promise.resolve({ check });
}

describe('runUpdateCheck through the updater facility', () => {
  const rejectedCheck = {
    orvex_check_update: () => {
      throw 'update check failed: offline';
    },
  };

  it('is used when the check command fails, and reports no update', async () => {
    installFakeBridge(rejectedCheck);
    expect(await runUpdateCheck({ loadFacility: facility(() => Promise.resolve(null)) })).toEqual({
      ok: true,
      outcome: 'no_update',
    });
    expect(alerts).toEqual(['You are already on the latest version.']);
  });

  it('downloads and installs through the facility, logging the progress', async () => {
    installFakeBridge(rejectedCheck);
    const downloadAndInstall = vi.fn((onEvent: (e: never) => void) => {
      const emit = onEvent as (e: unknown) => void;
      emit({ event: 'Started', data: { contentLength: 4 * 1024 * 1024 } });
      for (let i = 0; i < 8; i += 1) emit({ event: 'Progress', data: { chunkLength: 512 * 1024 } });
      emit({ event: 'Finished' });
      return Promise.resolve();
    });
    const update = { version: '2.8.0', body: 'Fixes', downloadAndInstall };
    const result = await runUpdateCheck({ loadFacility: facility(() => Promise.resolve(update)) });
    expect(result).toEqual({ ok: true, outcome: 'installed' });
    expect(confirms[0]).toContain('Release notes:\nFixes');
    const logged = vi.mocked(console.info).mock.calls.map((call) => call.join(' '));
    expect(logged[0]).toBe('[updater] download started, content length 4194304');
    expect(logged.filter((line) => line.includes('%'))).toEqual([
      '[updater] downloaded 25%',
      '[updater] downloaded 50%',
      '[updater] downloaded 75%',
      '[updater] downloaded 100%',
    ]);
    expect(logged.at(-1)).toBe('[updater] download finished');
  });

  it.each<[string, () => Promise<UpdaterFacility>, number, string]>([
    [
      'a facility that cannot load',
      () => Promise.reject(new Error('not available')),
      0,
      'CHECK_FAILED',
    ],
    [
      'a failing check',
      facility(() => Promise.reject(new Error('manifest 404'))),
      0,
      'CHECK_FAILED',
    ],
    ['a check that never answers', facility(never), 15000, 'TIMEOUT'],
    [
      'a download that never ends',
      facility(() => Promise.resolve({ version: '2.8.0', body: '', downloadAndInstall: never })),
      30000,
      'TIMEOUT',
    ],
  ])('reports %s as %s', async (_, loadFacility, wait, code) => {
    installFakeBridge(rejectedCheck);
    const pending = runUpdateCheck({ loadFacility });
    await vi.advanceTimersByTimeAsync(wait);
    expect(await pending).toMatchObject({ ok: false, errorCode: code });
    expect(alerts[0]).toContain(`[${code}]`);
  });

  it("keeps the shell command's own failure in the message", async () => {
    installFakeBridge(rejectedCheck);
    const loadFacility = () => Promise.reject(new Error('Command plugin:updater|check not found'));
    expect(await runUpdateCheck({ loadFacility })).toMatchObject({
      errorCode: 'CHECK_FAILED',
      message:
        'Command plugin:updater|check not found (orvex_check_update: update check failed: offline)',
    });
  });

  it('is used when the bridge has no invoke function', async () => {
    Object.defineProperty(window, '__DESKTOP__', { value: {}, configurable: true });
    const loadFacility = vi.fn(facility(() => Promise.resolve(null)));
    expect(await runUpdateCheck({ loadFacility })).toMatchObject({ ok: true });
    expect(loadFacility).toHaveBeenCalled();
  });
});

describe('confirmInstallText', () => {
  it.each([
    ['', 'A new version 2.8.0 is available. Install now? The app will restart.'],
    ['   ', 'A new version 2.8.0 is available. Install now? The app will restart.'],
    [
      '  Fixes\nthings  ',
      'A new version 2.8.0 is available.\n\nRelease notes:\nFixes\nthings\n\nInstall now? The app will restart.',
    ],
    [
      'x'.repeat(501),
      `A new version 2.8.0 is available.\n\nRelease notes:\n${'x'.repeat(500)}…\n\nInstall now? The app will restart.`,
    ],
    [
      'x'.repeat(500),
      `A new version 2.8.0 is available.\n\nRelease notes:\n${'x'.repeat(500)}\n\nInstall now? The app will restart.`,
    ],
  ])('notes %j', (notes, text) => {
    expect(confirmInstallText('2.8.0', notes)).toBe(text);
  });
});
