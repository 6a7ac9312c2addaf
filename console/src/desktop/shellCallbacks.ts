// Callback ids for bridge commands that report back more than once (events, progress).
import type { DesktopBridge } from './bridge';

type Register = (callback: (payload: unknown) => void, once?: boolean) => number;
type Unregister = (id: number) => void;

export interface ShellCallbacks {
  register: Register;
  unregister: Unregister;
}

export function shellCallbacks(): ShellCallbacks | null {
  const bridge: DesktopBridge | undefined =
    typeof window === 'undefined' ? undefined : window.__DESKTOP_INTERNALS__;
  if (
    bridge === undefined ||
    bridge === null ||
    typeof bridge.transformCallback !== 'function' ||
    typeof bridge.unregisterCallback !== 'function'
  )
    return null;
  const register = bridge.transformCallback as Register;
  const unregister = bridge.unregisterCallback as Unregister;
  return {
    register: (callback, once) => register.call(bridge, callback, once),
    unregister: (id) => unregister.call(bridge, id),
  };
}
