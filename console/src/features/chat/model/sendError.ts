// What a failed send tells the user.
import { ApiError, RateLimitError } from '../../../lib/http/errors';
import { serverDetail } from '../../../lib/http/answerErrors';

export interface ChatText {
  key: string;
  text: string;
  values?: Record<string, string | number>;
}

/** A rate limit names its numbers; a refusal with the server's words shows them; else generic. */
export function sendErrorText(error: unknown): ChatText {
  if (error instanceof RateLimitError) {
    return {
      key: 'chat.errors.rateLimit',
      text: "You've hit the rate limit ({{limit}} requests/minute). Please wait {{seconds}} second(s) before trying again.",
      values: { limit: error.limit ?? '?', seconds: error.retryAfterSeconds },
    };
  }
  // Refusals (and "no provider configured", a 503) carry the server's own reason.
  const refused = error instanceof ApiError && error.status >= 400 && error.status < 500;
  if (refused || (error instanceof ApiError && error.status === 503)) {
    const detail = serverDetail(error.body);
    if (detail !== null) return { key: '', text: detail };
  }
  return { key: 'chat.errors.sendFailed', text: 'Failed to send message. Please try again.' };
}

export function isAbort(error: unknown): boolean {
  return error instanceof DOMException && error.name === 'AbortError';
}
