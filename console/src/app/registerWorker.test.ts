import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { pageNavigation } from '../lib/pageNavigation';
import { registerOfflineWorker } from './registerWorker';

class FakeWorker extends EventTarget {
  state = 'installing';
  become(state: string): void {
    this.state = state;
    this.dispatchEvent(new Event('statechange'));
  }
}

class FakeRegistration extends EventTarget {
  installing: FakeWorker | null = null;
  findUpdate(): FakeWorker {
    this.installing = new FakeWorker();
    this.dispatchEvent(new Event('updatefound'));
    return this.installing;
  }
}

class FakeContainer extends EventTarget {
  controller: object | null = null;
  registration = new FakeRegistration();
  register = vi.fn(() => Promise.resolve(this.registration));
}

let container: FakeContainer;
let idle: (() => void)[];
let reload: ReturnType<typeof vi.spyOn>;

function visibility(state: 'hidden' | 'visible'): void {
  Object.defineProperty(document, 'visibilityState', { value: state, configurable: true });
}

async function runIdle(): Promise<void> {
  for (const callback of idle.splice(0)) callback();
  await Promise.resolve();
  await Promise.resolve();
}

beforeEach(() => {
  container = new FakeContainer();
  idle = [];
  Object.defineProperty(navigator, 'serviceWorker', { value: container, configurable: true });
  vi.stubGlobal('requestIdleCallback', (callback: () => void) => idle.push(callback));
  reload = vi.spyOn(pageNavigation, 'reload').mockImplementation(() => undefined);
});

afterEach(() => {
  Reflect.deleteProperty(navigator, 'serviceWorker');
  Reflect.deleteProperty(document, 'visibilityState');
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('registerOfflineWorker', () => {
  it('registers /sw.js for the whole console once the browser is idle', async () => {
    registerOfflineWorker();
    expect(container.register).not.toHaveBeenCalled();
    await runIdle();
    expect(container.register).toHaveBeenCalledWith('/sw.js', { scope: '/' });
  });

  it('logs a failed registration as a warning', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const failure = new Error('blocked');
    container.register.mockImplementation(() => Promise.reject(failure));
    registerOfflineWorker();
    await runIdle();
    expect(warn).toHaveBeenCalledWith('[pwa] service-worker registration failed:', failure);
  });

  it.each([
    ['hidden', true],
    ['visible', false],
  ] as const)('on "sw-activated" a %s page reloads: %s', (state, reloads) => {
    visibility(state);
    registerOfflineWorker();
    container.dispatchEvent(new MessageEvent('message', { data: { type: 'sw-activated' } }));
    container.dispatchEvent(new MessageEvent('message', { data: { type: 'other' } }));
    expect(reload).toHaveBeenCalledTimes(reloads ? 1 : 0);
  });

  it.each([
    ['a hidden page already controlled', 'hidden', true, 1],
    ['a visible page already controlled', 'visible', true, 0],
    ['a hidden page without a worker yet', 'hidden', false, 0],
  ] as const)(
    'a new worker activating in %s reloads it %i time(s)',
    async (_l, state, controlled, times) => {
      visibility(state);
      container.controller = controlled ? {} : null;
      registerOfflineWorker();
      await runIdle();
      const worker = container.registration.findUpdate();
      worker.become('installed');
      expect(reload).not.toHaveBeenCalled();
      worker.become('activated');
      expect(reload).toHaveBeenCalledTimes(times);
    },
  );
});
