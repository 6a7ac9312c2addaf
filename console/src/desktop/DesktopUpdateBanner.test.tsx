import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { DesktopUpdateBanner } from './DesktopUpdateBanner';
import { installFakeBridge, removeFakeBridge } from './fakeBridge';
import { DEFERRED_VERSION_KEY, SKIPPED_VERSION_KEY } from './updateStorage';

afterEach(() => {
  removeFakeBridge();
  vi.useRealTimers();
});

const offer = (to: string) => () => ({ kind: 'update_installed', from: '2.7.9', to });

async function settle(): Promise<void> {
  await act(async () => {
    await new Promise((resolve) => setTimeout(resolve, 20));
  });
}

describe('DesktopUpdateBanner', () => {
  it('checks 5 s after mount and offers the version with three actions', async () => {
    vi.useFakeTimers();
    const bridge = installFakeBridge({ orvex_check_update: offer('2.8.0') });
    render(<DesktopUpdateBanner />);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(4999);
    });
    expect(bridge.invoke).not.toHaveBeenCalled();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1);
    });
    const banner = screen.getByRole('status', { name: 'Desktop update' });
    expect(banner).toHaveTextContent('Orvex 2.8.0 is available.');
    expect(screen.getByRole('button', { name: 'Install now' })).toHaveAttribute(
      'title',
      'Install the update right now — the app will restart immediately.',
    );
    expect(screen.getByRole('button', { name: 'Install on next launch' })).toBeEnabled();
    expect(screen.getByRole('button', { name: 'Skip' })).toBeEnabled();
  });

  it('never appears outside the shell', async () => {
    render(<DesktopUpdateBanner delayMs={0} />);
    await settle();
    expect(screen.queryByRole('status')).toBeNull();
  });

  it.each([
    [() => ({ kind: 'no_update' })],
    [() => ({ kind: 'blocked_by_guard', message: 'no' })],
    [
      () => {
        throw 'update check failed: offline';
      },
    ],
  ])('stays hidden for answer %#', async (answer) => {
    installFakeBridge({ orvex_check_update: answer });
    render(<DesktopUpdateBanner delayMs={0} />);
    await settle();
    expect(screen.queryByRole('status')).toBeNull();
  });

  it('after Skip never offers that version again, but offers a newer one', async () => {
    installFakeBridge({ orvex_check_update: offer('2.8.0') });
    const first = render(<DesktopUpdateBanner delayMs={0} />);
    await userEvent.click(await screen.findByRole('button', { name: 'Skip' }));
    expect(screen.queryByRole('status')).toBeNull();
    expect(window.localStorage.getItem(SKIPPED_VERSION_KEY)).toBe('2.8.0');
    first.unmount();

    const again = render(<DesktopUpdateBanner delayMs={0} />);
    await settle();
    expect(screen.queryByRole('status')).toBeNull();
    again.unmount();

    installFakeBridge({ orvex_check_update: offer('2.8.1') });
    render(<DesktopUpdateBanner delayMs={0} />);
    expect(await screen.findByRole('status')).toHaveTextContent('Orvex 2.8.1 is available.');
  });

  it('Install on next launch stores the version and hides', async () => {
    installFakeBridge({ orvex_check_update: offer('2.8.0') });
    render(<DesktopUpdateBanner delayMs={0} />);
    await userEvent.click(await screen.findByRole('button', { name: 'Install on next launch' }));
    expect(window.localStorage.getItem(DEFERRED_VERSION_KEY)).toBe('2.8.0');
    expect(screen.queryByRole('status')).toBeNull();
  });

  it('shows the guard refusal from Install now and enables the buttons again', async () => {
    let refuse: (value: unknown) => void = () => undefined;
    installFakeBridge({
      orvex_check_update: offer('2.8.0'),
      orvex_install_update: () => new Promise((resolve) => (refuse = resolve)),
    });
    render(<DesktopUpdateBanner delayMs={0} />);
    await userEvent.click(await screen.findByRole('button', { name: 'Install now' }));
    expect(screen.getByRole('button', { name: 'Installing…' })).toBeDisabled();
    expect(screen.getByRole('button', { name: 'Skip' })).toBeDisabled();
    await act(async () => {
      refuse({
        kind: 'blocked_by_guard',
        message: 'Auto-update has failed 3 times in the last 5 minutes.',
      });
    });
    expect(await screen.findByRole('alert')).toHaveTextContent(
      'Auto-update has failed 3 times in the last 5 minutes.',
    );
    expect(screen.getByRole('button', { name: 'Install now' })).toBeEnabled();
    expect(screen.getByRole('button', { name: 'Skip' })).toBeEnabled();
  });

  it('shows "Install failed." for a rejection without text, and stays installing on success', async () => {
    installFakeBridge({
      orvex_check_update: offer('2.8.0'),
      orvex_install_update: () => {
        throw '';
      },
    });
    const { unmount } = render(<DesktopUpdateBanner delayMs={0} />);
    await userEvent.click(await screen.findByRole('button', { name: 'Install now' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('Install failed.');
    unmount();

    installFakeBridge({ orvex_check_update: offer('2.8.0'), orvex_install_update: offer('2.8.0') });
    render(<DesktopUpdateBanner delayMs={0} />);
    await userEvent.click(await screen.findByRole('button', { name: 'Install now' }));
    await settle();
    expect(screen.getByRole('button', { name: 'Installing…' })).toBeDisabled();
    expect(screen.queryByRole('alert')).toBeNull();
  });
});
