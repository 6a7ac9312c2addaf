import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { captureInstallOffer } from '../../lib/installOffer';
import { InstallAppButton } from './InstallAppButton';

function offerInstall(): { prompt: ReturnType<typeof vi.fn>; event: Event } {
  const event = new Event('beforeinstallprompt', { cancelable: true });
  const prompt = vi.fn(() => Promise.resolve());
  Object.assign(event, { prompt, userChoice: Promise.resolve({ outcome: 'accepted' }) });
  act(() => {
    window.dispatchEvent(event);
  });
  return { prompt, event };
}

function displayMode(mode: string | null): void {
  vi.stubGlobal(
    'matchMedia',
    (query: string) =>
      ({ matches: mode !== null && query === `(display-mode: ${mode})` }) as MediaQueryList,
  );
}

const button = (): HTMLElement | null => screen.queryByRole('button', { name: 'Install Orvex' });

beforeEach(() => {
  captureInstallOffer();
  displayMode(null);
});
afterEach(() => {
  act(() => {
    window.dispatchEvent(new Event('appinstalled'));
  });
  vi.unstubAllGlobals();
});

describe('InstallAppButton', () => {
  it('appears only once the browser offers an install, and keeps the browser prompt back', () => {
    render(<InstallAppButton />);
    expect(button()).toBeNull();
    const { event } = offerInstall();
    expect(event.defaultPrevented).toBe(true);
    expect(button()).not.toBeNull();
  });

  it('shows the browser prompt once and forgets the offer', async () => {
    render(<InstallAppButton />);
    const { prompt } = offerInstall();
    await userEvent.setup().click(button() as HTMLElement);
    expect(prompt).toHaveBeenCalledTimes(1);
    expect(button()).toBeNull();
  });

  it('forgets the offer when the application was installed', () => {
    render(<InstallAppButton />);
    offerInstall();
    act(() => {
      window.dispatchEvent(new Event('appinstalled'));
    });
    expect(button()).toBeNull();
  });

  it.each(['standalone', 'fullscreen', 'window-controls-overlay'])(
    'is not shown when already running in %s mode',
    (mode) => {
      displayMode(mode);
      render(<InstallAppButton />);
      offerInstall();
      expect(button()).toBeNull();
    },
  );
});
