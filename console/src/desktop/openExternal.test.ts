import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useToastStore } from '../shared/toast/useToastStore';
import { installFakeBridge, removeFakeBridge } from './fakeBridge';
import { openExternal } from './openExternal';

const URL_ = 'https://docs.example.test/guide';
let windowOpen: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  useToastStore.setState({ toasts: [] });
  windowOpen = vi.spyOn(window, 'open').mockReturnValue(null);
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});

afterEach(() => {
  removeFakeBridge();
  vi.restoreAllMocks();
});

function toasts(): [string, string][] {
  return useToastStore.getState().toasts.map((t) => [t.kind, t.message]);
}

function clipboard(write: () => Promise<void>): ReturnType<typeof vi.fn> {
  const writeText = vi.fn(write);
  Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
  return writeText;
}

describe('openExternal', () => {
  it('prefers the shell command when the shell serves it', async () => {
    const bridge = installFakeBridge({ orvex_open_url: () => null });
    await openExternal(URL_);
    expect(bridge.invoke.mock.calls).toEqual([['orvex_open_url', { url: URL_ }]]);
    expect(windowOpen).not.toHaveBeenCalled();
  });

  it('falls back to the opener facility when the command is unknown', async () => {
    const bridge = installFakeBridge({ 'plugin:opener|open_url': () => null });
    await openExternal(URL_);
    expect(bridge.invoke).toHaveBeenLastCalledWith('plugin:opener|open_url', { url: URL_ });
    expect(windowOpen).not.toHaveBeenCalled();
  });

  it('opens a new window when the shell cannot, cut from this page', async () => {
    installFakeBridge({});
    const opened = { opener: window } as unknown as Window;
    windowOpen.mockReturnValue(opened);
    await openExternal(URL_);
    expect(windowOpen).toHaveBeenCalledWith(URL_, '_blank');
    expect(opened.opener).toBeNull();
    expect(toasts()).toEqual([]);
  });

  it('copies the link and says so when no window opens', async () => {
    const writeText = clipboard(() => Promise.resolve());
    await openExternal(URL_);
    expect(writeText).toHaveBeenCalledWith(URL_);
    expect(toasts()).toEqual([
      ['info', 'Link copied to clipboard — paste it in your browser to open.'],
    ]);
  });

  it('says it could not open the link when copying fails too', async () => {
    clipboard(() => Promise.reject(new Error('denied')));
    document.execCommand = vi.fn(() => false);
    await openExternal(URL_);
    expect(toasts()).toEqual([
      ['error', 'Could not open the link. Please copy the URL from the page.'],
    ]);
  });
});
