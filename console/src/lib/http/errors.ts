export class ApiError extends Error {
  readonly status: number;
  readonly body: string;

  constructor(message: string, status: number, body = '') {
    super(message === '' ? `HTTP ${status}` : message);
    this.name = 'ApiError';
    this.status = status;
    this.body = body;
  }
}

export interface RateLimitDetails {
  retryAfterSeconds: number;
  limit?: number | undefined;
  remaining?: number | undefined;
}

export class RateLimitError extends Error {
  readonly retryAfterSeconds: number;
  readonly limit: number | undefined;
  readonly remaining: number | undefined;

  constructor(message: string, details: RateLimitDetails) {
    super(message);
    this.name = 'RateLimitError';
    this.retryAfterSeconds = Math.max(1, Math.floor(details.retryAfterSeconds));
    this.limit = details.limit;
    this.remaining = details.remaining;
  }
}

/** True for a server feature that is not enabled in this deployment. */
export function isFeatureUnavailable(error: unknown): boolean {
  return error instanceof ApiError && error.status === 503;
}

/** A failure that means the server did not answer at all. */
export function isNetworkFailure(error: unknown): boolean {
  return (error instanceof ApiError && error.status === 0) || error instanceof TypeError;
}
