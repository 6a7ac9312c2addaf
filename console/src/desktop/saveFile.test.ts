import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, removeFakeBridge } from './fakeBridge';
import { saveFile } from './saveFile';

let clicks: { download: string; href: string }[];

beforeEach(() => {
  clicks = [];
  URL.createObjectURL = vi.fn(() => 'blob:fake');
  URL.revokeObjectURL = vi.fn();
  vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (
    this: HTMLAnchorElement,
  ) {
    clicks.push({ download: this.download, href: this.href });
  });
});

afterEach(() => {
  removeFakeBridge();
  vi.restoreAllMocks();
});

describe('saveFile', () => {
  it('in the shell saves through the native dialog and downloads nothing', async () => {
    const bridge = installFakeBridge({ orvex_save_file: () => '/home/ada/orders-2026-07-10.json' });
    const result = await saveFile('orders-2026-07-10.json', '{"a":1}');
    expect(result).toEqual({ kind: 'saved', path: '/home/ada/orders-2026-07-10.json' });
    expect(bridge.invoke).toHaveBeenCalledWith('orvex_save_file', {
      defaultName: 'orders-2026-07-10.json',
      content: '{"a":1}',
    });
    expect(clicks).toEqual([]);
  });

  it('reports a cancelled dialog', async () => {
    installFakeBridge({ orvex_save_file: () => null });
    expect(await saveFile('a.json', '')).toEqual({ kind: 'cancelled' });
    expect(clicks).toEqual([]);
  });

  it.each([
    [
      'write "/ro/a.json" failed: Permission denied',
      'write "/ro/a.json" failed: Permission denied',
    ],
    ['', 'orvex_save_file failed'],
  ])('raises the shell refusal %j again, without a browser download', async (refusal, message) => {
    installFakeBridge({
      orvex_save_file: () => {
        throw refusal;
      },
    });
    await expect(saveFile('a.json', 'x')).rejects.toThrow(message);
    expect(clicks).toEqual([]);
  });

  it.each([
    ['no bridge', () => undefined],
    [
      'a bridge without invoke',
      () => Object.defineProperty(window, '__DESKTOP__', { value: {}, configurable: true }),
    ],
  ])('with %s offers a browser download and releases the object URL', async (_, setUp) => {
    setUp();
    expect(await saveFile('my-pipeline-2026-07-10.json', '{}')).toEqual({ kind: 'downloaded' });
    expect(clicks).toEqual([{ download: 'my-pipeline-2026-07-10.json', href: 'blob:fake' }]);
    const blob = vi.mocked(URL.createObjectURL).mock.calls[0]?.[0] as Blob;
    expect(blob.type).toBe('application/json');
    expect(URL.revokeObjectURL).toHaveBeenCalledWith('blob:fake');
    expect(document.querySelector('a[download]')).toBeNull();
  });
});
