import { useEffect, useRef } from 'react';

/** The shortest period any tile may poll at, whatever it asks for. */
export const MIN_POLL_MS = 1000;

/**
 * Runs `read` at mount and then every `intervalMs`; a read still running when the next one starts
 * is aborted, as is the last one at unmount.
 */
export function usePoll(read: (signal: AbortSignal) => Promise<void>, intervalMs: number): void {
  const latest = useRef(read);
  useEffect(() => {
    latest.current = read;
  }, [read]);
  useEffect(() => {
    let controller: AbortController | null = null;
    const tick = (): void => {
      controller?.abort();
      const current = new AbortController();
      controller = current;
      latest.current(current.signal).catch(() => undefined);
    };
    tick();
    const timer = setInterval(tick, Math.max(MIN_POLL_MS, intervalMs));
    return () => {
      clearInterval(timer);
      controller?.abort();
    };
  }, [intervalMs]);
}
