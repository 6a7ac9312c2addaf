// For tests: a page-side bridge shaped like the shell's (invoke, transformCallback,
// unregisterCallback), answering each command from a table of handlers.
import { vi } from 'vitest';

type Handler = (args: Record<string, unknown>) => unknown;

export interface FakeBridge {
  invoke: ReturnType<typeof vi.fn>;
  callbacks: Map<number, (payload: unknown) => void>;
  emit: (handlerId: number, payload: unknown) => void;
}

/** Installs the bridge; a handler's thrown value becomes the rejection, as the shell's text. */
export function installFakeBridge(handlers: Record<string, Handler> = {}): FakeBridge {
  const callbacks = new Map<number, (payload: unknown) => void>();
  let nextId = 1;
  const invoke = vi.fn((command: string, args: Record<string, unknown> = {}) => {
    const handler = handlers[command];
    if (handler === undefined) return Promise.reject(`Command ${command} not found`);
    try {
      return Promise.resolve(handler(args));
    } catch (error) {
      return Promise.reject(error);
    }
  });
  const bridge = {
    invoke,
    transformCallback: (callback: (payload: unknown) => void) => {
      const id = nextId++;
      callbacks.set(id, callback);
      return id;
    },
    unregisterCallback: (id: number) => callbacks.delete(id),
  };
  Object.defineProperty(window, '__DESKTOP_INTERNALS__', {
    value: bridge,
    configurable: true,
    writable: true,
  });
  return { invoke, callbacks, emit: (id, payload) => callbacks.get(id)?.(payload) };
}

export function removeFakeBridge(): void {
  delete window.__DESKTOP_INTERNALS__;
  delete window.__DESKTOP__;
}
