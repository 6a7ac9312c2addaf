// Errors and time limits of the interactive update check.

export const UPDATE_ENDPOINT_URL =
  'https://updates.kestravane.com/storage/v1/object/public/manifests/latest.json';

export const CHECK_TIMEOUT_MS = 15000;
export const INSTALL_TIMEOUT_MS = 30000;

export type UpdateErrorCode = 'NOT_IN_DESKTOP' | 'TIMEOUT' | 'INSTALL_FAILED' | 'CHECK_FAILED';

export class UpdateAttemptError extends Error {
  readonly code: string;
  readonly urlPolled: string;
  readonly elapsedMs: number;

  constructor(
    message: string,
    code: string,
    urlPolled: string,
    elapsedMs: number,
    cause?: unknown,
  ) {
    super(message, cause === undefined ? undefined : { cause });
    this.name = 'UpdateAttemptError';
    this.code = code;
    this.urlPolled = urlPolled;
    this.elapsedMs = elapsedMs;
  }
}

export interface UpdateFailure {
  ok: false;
  errorCode: string;
  message: string;
  urlPolled: string;
  elapsedMs: number;
  errorDetail: string;
}

/** Settles like `work`, or rejects with a TIMEOUT error when `limitMs` passes first. */
export function withTimeout<T>(
  work: Promise<T>,
  limitMs: number,
  label: string,
  startedAt: number,
): Promise<T> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const expiry = new Promise<never>((_, reject) => {
    timer = setTimeout(() => {
      reject(
        new UpdateAttemptError(
          `${label} did not return within ${limitMs}ms`,
          'TIMEOUT',
          UPDATE_ENDPOINT_URL,
          Date.now() - startedAt,
        ),
      );
    }, limitMs);
  });
  return Promise.race([work, expiry]).finally(() => clearTimeout(timer));
}

export function isTimeout(error: unknown): boolean {
  return error instanceof UpdateAttemptError && error.code === 'TIMEOUT';
}

export function failure(
  code: string,
  message: string,
  startedAt: number,
  error?: unknown,
): UpdateFailure {
  const detail =
    error instanceof Error
      ? (error.stack ?? error.message)
      : error === undefined
        ? message
        : String(error);
  return {
    ok: false,
    errorCode: code,
    message,
    urlPolled: UPDATE_ENDPOINT_URL,
    elapsedMs: Date.now() - startedAt,
    errorDetail: detail,
  };
}
