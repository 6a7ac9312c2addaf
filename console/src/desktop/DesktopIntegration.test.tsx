import { act, render, screen, waitFor } from '@testing-library/react';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DesktopIntegration } from './DesktopIntegration';
import { installFakeBridge, removeFakeBridge, type FakeBridge } from './fakeBridge';
import { DEFERRED_VERSION_KEY } from './updateStorage';

function Where(): React.ReactElement {
  const location = useLocation();
  return <output aria-label="location">{location.pathname + location.search}</output>;
}

function mount(): ReturnType<typeof render> {
  return render(
    <MemoryRouter initialEntries={['/']}>
      <DesktopIntegration />
      <Routes>
        <Route path="*" element={<Where />} />
      </Routes>
    </MemoryRouter>,
  );
}

async function flush(): Promise<void> {
  await act(async () => {
    await new Promise((resolve) => setTimeout(resolve, 10));
  });
}

/** The callback id the page registered for a shell event. */
function listenerFor(bridge: FakeBridge, event: string): number {
  const call = bridge.invoke.mock.calls.find(
    ([command, args]) => command === 'plugin:event|listen' && args.event === event,
  );
  return call?.[1].handler as number;
}

let alerts: string[];

beforeEach(() => {
  alerts = [];
  vi.spyOn(window, 'alert').mockImplementation((text) => alerts.push(String(text)));
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});

afterEach(() => {
  removeFakeBridge();
  vi.restoreAllMocks();
});

describe('DesktopIntegration', () => {
  it.each([
    ['nothing to install', () => ({ kind: 'no_update' })],
    [
      'a failing check',
      () => {
        throw 'update check failed: offline';
      },
    ],
  ])('runs a silent check for a deferred version: %s, no alert', async (_, answer) => {
    window.localStorage.setItem(DEFERRED_VERSION_KEY, '2.8.0');
    const bridge = installFakeBridge({ orvex_check_update: answer });
    mount();
    // The update flow is loaded on demand, so the check starts a moment after mounting.
    await waitFor(() => expect(bridge.invoke).toHaveBeenCalledWith('orvex_check_update', {}));
    await flush();
    expect(window.localStorage.getItem(DEFERRED_VERSION_KEY)).toBeNull();
    expect(alerts).toEqual([]);
  });

  it('runs no check without a deferred version', async () => {
    const bridge = installFakeBridge({ orvex_check_update: () => ({ kind: 'no_update' }) });
    mount();
    await flush();
    expect(bridge.invoke).not.toHaveBeenCalledWith('orvex_check_update', {});
  });

  it('follows deep links and runs an interactive check on the shell events', async () => {
    const bridge = installFakeBridge({
      'plugin:event|listen': () => 7,
      'plugin:event|unlisten': () => null,
      orvex_check_update: () => ({ kind: 'no_update' }),
    });
    const { unmount } = mount();
    await flush();
    act(() =>
      bridge.emit(listenerFor(bridge, 'orvex-deep-link'), {
        event: 'orvex-deep-link',
        id: 1,
        payload: 'orvex://agents/a 1/',
      }),
    );
    expect(screen.getByLabelText('location')).toHaveTextContent('/agents/a%201');

    act(() =>
      bridge.emit(listenerFor(bridge, 'desktop://check-updates'), {
        event: 'desktop://check-updates',
        id: 2,
        payload: null,
      }),
    );
    await flush();
    expect(alerts).toEqual(['You are already on the latest version.']);

    unmount();
    await flush();
    const unlistened = bridge.invoke.mock.calls.filter(([c]) => c === 'plugin:event|unlisten');
    expect(unlistened.map(([, args]) => args.event).sort()).toEqual([
      'desktop://check-updates',
      'orvex-deep-link',
    ]);
    expect(bridge.callbacks.size).toBe(0);
  });

  it('installs the page-global opener for the life of the application', () => {
    const { unmount } = mount();
    expect(typeof window.__orvexOpener).toBe('function');
    unmount();
    expect(window.__orvexOpener).toBeUndefined();
  });
});
