import { afterEach, describe, expect, it } from 'vitest';
import { checkDesktopUpdate, installDesktopUpdate } from './desktopUpdate';
import { installFakeBridge, removeFakeBridge } from './fakeBridge';
import { SKIPPED_VERSION_KEY } from './updateStorage';

afterEach(removeFakeBridge);

const throwing = (value: unknown) => () => {
  throw value;
};

describe('checkDesktopUpdate', () => {
  it.each<[string, () => unknown, { available: boolean; version?: string; body?: string }]>([
    ['no update', () => ({ kind: 'no_update' }), { available: false }],
    ['guard refusal', () => ({ kind: 'blocked_by_guard', message: 'x' }), { available: false }],
    [
      'admitted offer',
      () => ({ kind: 'update_installed', from: '2.7.9', to: '2.8.0' }),
      { available: true, version: '2.8.0' },
    ],
    ['admitted offer without to', () => ({ kind: 'update_installed' }), { available: false }],
    ['to is not text', () => ({ kind: 'update_installed', to: 280 }), { available: false }],
    [
      'updater-shaped answer',
      () => ({ version: '3.0.0', body: 'notes' }),
      { available: true, version: '3.0.0', body: 'notes' },
    ],
    ['object without a version', () => ({ body: 'notes' }), { available: false }],
    ['empty answer', () => null, { available: false }],
    ['text answer', () => 'update_installed', { available: false }],
    ['array answer', () => [{ version: '1' }], { available: false }],
    ['rejected call', throwing('update check failed: offline'), { available: false }],
  ])('%s', async (_, answer, expected) => {
    installFakeBridge({ orvex_check_update: answer });
    expect(await checkDesktopUpdate()).toMatchObject(expected);
  });

  it('is not available outside the shell or without an invoke function', async () => {
    expect((await checkDesktopUpdate()).available).toBe(false);
    Object.defineProperty(window, '__DESKTOP__', { value: {}, configurable: true });
    expect((await checkDesktopUpdate()).available).toBe(false);
  });

  it('marks the stored skipped version, and only that one', async () => {
    window.localStorage.setItem(SKIPPED_VERSION_KEY, '2.8.0');
    installFakeBridge({ orvex_check_update: () => ({ kind: 'update_installed', to: '2.8.0' }) });
    expect(await checkDesktopUpdate()).toMatchObject({ version: '2.8.0', skipped: true });
    installFakeBridge({ orvex_check_update: () => ({ kind: 'update_installed', to: '2.8.1' }) });
    expect(await checkDesktopUpdate()).toMatchObject({ version: '2.8.1', skipped: false });
  });
});

describe('installDesktopUpdate', () => {
  it.each<[string, () => unknown, { ok: boolean; message?: string }]>([
    ['installed', () => ({ kind: 'update_installed', from: '2.7.9', to: '2.8.0' }), { ok: true }],
    ['no answer', () => undefined, { ok: true }],
    ['nothing to install', () => ({ kind: 'no_update' }), { ok: true }],
    [
      'guard refusal',
      () => ({ kind: 'blocked_by_guard', message: 'Auto-update has failed 3 times' }),
      { ok: false, message: 'Auto-update has failed 3 times' },
    ],
    [
      'guard refusal without text',
      () => ({ kind: 'blocked_by_guard' }),
      { ok: false, message: 'Update blocked by guard.' },
    ],
    [
      'rejected with text',
      throwing('download/install failed: bad signature'),
      { ok: false, message: 'download/install failed: bad signature' },
    ],
    ['rejected with an error', throwing(new Error('boom')), { ok: false, message: 'boom' }],
  ])('%s', async (_, answer, expected) => {
    installFakeBridge({ orvex_install_update: answer });
    expect(await installDesktopUpdate()).toEqual(expected);
  });

  it('refuses outside the shell', async () => {
    expect(await installDesktopUpdate()).toEqual({
      ok: false,
      message: 'Not running in Orvex Desktop.',
    });
  });
});
