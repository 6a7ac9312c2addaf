import { useEffect, useState } from 'react';
import { apiGet } from '../../lib/http/client';
import { isNetworkFailure } from '../../lib/http/errors';

export type BackendState = 'unknown' | 'ok' | 'unreachable';

export const PROBE_INTERVAL_MS = 30000;
const FAILURES_BEFORE_BANNER = 2;

/** Probes the server's version now and every 30 s; two network failures in a row mean unreachable. */
export function useBackendStatus(): BackendState {
  const [state, setState] = useState<BackendState>('unknown');
  useEffect(() => {
    let failures = 0;
    let alive = true;
    const probe = async (): Promise<void> => {
      try {
        await apiGet('/orvex/version');
        failures = 0;
        if (alive) setState('ok');
      } catch (error) {
        if (!alive) return;
        if (!isNetworkFailure(error)) {
          // The server answered, even if with an error: it is there.
          failures = 0;
          setState('ok');
          return;
        }
        failures += 1;
        if (failures >= FAILURES_BEFORE_BANNER) setState('unreachable');
      }
    };
    void probe();
    const timer = setInterval(() => void probe(), PROBE_INTERVAL_MS);
    return () => {
      alive = false;
      clearInterval(timer);
    };
  }, []);
  return state;
}
