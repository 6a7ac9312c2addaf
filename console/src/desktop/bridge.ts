// The shell's page-side bridge: detection and a typed view of its invoke operation.

export type Invoke = (command: string, args?: Record<string, unknown>) => Promise<unknown>;

export interface DesktopBridge {
  invoke?: unknown;
  transformCallback?: unknown;
  unregisterCallback?: unknown;
}

declare global {
  interface Window {
    __DESKTOP_INTERNALS__?: DesktopBridge;
    __DESKTOP__?: unknown;
    __orvexOpener?: (url: string) => Promise<void>;
  }
}

export function isDesktopShell(): boolean {
  return (
    typeof window !== 'undefined' && ('__DESKTOP_INTERNALS__' in window || '__DESKTOP__' in window)
  );
}

/** The bridge's invoke operation, or null when the page is not in the shell or has none. */
export function bridgeInvoke(): Invoke | null {
  if (!isDesktopShell()) return null;
  const bridge = window.__DESKTOP_INTERNALS__;
  if (bridge === undefined || bridge === null || typeof bridge.invoke !== 'function') return null;
  const invoke = bridge.invoke as Invoke;
  return (command, args) => invoke.call(bridge, command, args ?? {});
}

/** The shell rejects with plain strings; other callers with Error objects. */
export function errorText(error: unknown, fallback: string): string {
  if (error instanceof Error && error.message !== '') return error.message;
  if (typeof error === 'string' && error !== '') return error;
  if (error !== null && typeof error === 'object' && 'message' in error) {
    const message = (error as { message: unknown }).message;
    if (typeof message === 'string' && message !== '') return message;
  }
  return fallback;
}
