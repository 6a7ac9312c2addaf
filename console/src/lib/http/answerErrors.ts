import { ApiError, RateLimitError } from './errors';

function parseJson(text: string): unknown {
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return null;
  }
}

function nonEmptyText(value: unknown): string | null {
  return typeof value === 'string' && value !== '' ? value : null;
}

function optionalNumber(value: unknown): number | undefined {
  return typeof value === 'number' && Number.isFinite(value) ? value : undefined;
}

/** The server's own words in an error body: `errorMessage`, else `error`, else none. */
export function serverDetail(text: string): string | null {
  const body = parseJson(text) as Record<string, unknown> | null;
  return nonEmptyText(body?.errorMessage) ?? nonEmptyText(body?.error);
}

/** A failed answer as an error: the server's detail when it sent one, else its text. */
export function answerError(status: number, text: string): ApiError {
  const detail = serverDetail(text);
  return new ApiError(detail !== null ? `HTTP ${status}: ${detail}` : text, status, text);
}

export async function statusError(response: Response): Promise<ApiError> {
  return answerError(response.status, await response.text());
}

export async function rateLimitError(response: Response): Promise<RateLimitError> {
  const body = parseJson(await response.text()) as Record<string, unknown> | null;
  const header = response.headers.get('Retry-After');
  const headerSeconds = header !== null && /^\d+$/.test(header.trim()) ? Number(header) : 0;
  const bodySeconds = optionalNumber(body?.retryAfterSeconds);
  const retryAfterSeconds = headerSeconds > 0 ? headerSeconds : (bodySeconds ?? 1);
  return new RateLimitError(nonEmptyText(body?.error) ?? 'Rate limit exceeded', {
    retryAfterSeconds,
    limit: optionalNumber(body?.limit),
    remaining: optionalNumber(body?.remaining),
  });
}
