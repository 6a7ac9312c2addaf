// The shell's updater facility, used when its own update command is missing or failed.
import { bridgeInvoke, errorText } from './bridge';
import { shellCallbacks } from './shellCallbacks';

export type DownloadEvent =
  | { event: 'Started'; data?: { contentLength?: number } }
  | { event: 'Progress'; data?: { chunkLength?: number } }
  | { event: 'Finished' };

export interface FacilityUpdate {
  version: string;
  body: string;
  downloadAndInstall: (onEvent: (event: DownloadEvent) => void) => Promise<void>;
}

export interface UpdaterFacility {
  check: () => Promise<FacilityUpdate | null>;
}

function asRecord(value: unknown): Record<string, unknown> | null {
  return value !== null && typeof value === 'object' ? (value as Record<string, unknown>) : null;
}

export function loadUpdaterFacility(): Promise<UpdaterFacility> {
  const invoke = bridgeInvoke();
  if (invoke === null) return Promise.reject(new Error('The updater facility is not available.'));
  return Promise.resolve({
    check: async () => {
      const answer = asRecord(await invoke('plugin:updater|check'));
      if (answer === null || typeof answer.version !== 'string') return null;
      return {
        version: answer.version,
        body: typeof answer.body === 'string' ? answer.body : '',
        downloadAndInstall: async (onEvent) => {
          const callbacks = shellCallbacks();
          const id = callbacks?.register((payload) => onEvent(payload as DownloadEvent));
          try {
            await invoke('plugin:updater|download_and_install', { rid: answer.rid, onEvent: id });
          } catch (error) {
            throw new Error(errorText(error, 'download and install failed'));
          } finally {
            if (id !== undefined) callbacks?.unregister(id);
          }
        },
      };
    },
  });
}

const MIB = 1024 * 1024;

/** Logs the start, roughly every MiB received, and the end of a facility download. */
export function progressLogger(): (event: DownloadEvent) => void {
  let total = 0;
  let received = 0;
  let nextLog = MIB;
  return (event) => {
    if (event.event === 'Started') {
      total = event.data?.contentLength ?? 0;
      console.info('[updater] download started, content length', total);
    } else if (event.event === 'Progress') {
      received += event.data?.chunkLength ?? 0;
      if (received >= nextLog) {
        nextLog = received + MIB;
        const percent = total > 0 ? Math.round((received / total) * 100) : 0;
        console.info(`[updater] downloaded ${percent}%`);
      }
    } else {
      console.info('[updater] download finished');
    }
  };
}
