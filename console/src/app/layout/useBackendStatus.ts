import { useQuery, useQueryClient } from '@tanstack/react-query';
import { probeServer, serverKeys } from '../api/serverInfo';

export type BackendState = 'unknown' | 'ok' | 'unreachable';

export const PROBE_INTERVAL_MS = 30000;
const FAILURES_BEFORE_BANNER = 2;

interface Reachability {
  failures: number;
  state: BackendState;
}

/** One more probe answer: any answer means reachable; two silences in a row mean unreachable. */
function nextReachability(previous: Reachability | undefined, answer: 'up' | 'down'): Reachability {
  if (answer === 'up') return { failures: 0, state: 'ok' };
  const failures = (previous?.failures ?? 0) + 1;
  const state = failures >= FAILURES_BEFORE_BANNER ? 'unreachable' : (previous?.state ?? 'unknown');
  return { failures, state };
}

/** Probes the server's version now and every 30 s; two network failures in a row mean unreachable. */
export function useBackendStatus(): BackendState {
  const client = useQueryClient();
  const { data } = useQuery({
    queryKey: serverKeys.probe(),
    // The count of silences lives in the cached answer, so each probe builds on the last.
    queryFn: async ({ signal }) =>
      nextReachability(
        client.getQueryData<Reachability>(serverKeys.probe()),
        await probeServer(signal),
      ),
    refetchInterval: PROBE_INTERVAL_MS,
    refetchIntervalInBackground: true,
  });
  return data?.state ?? 'unknown';
}
