import { describe, expect, it } from 'vitest';
import { ApiError, RateLimitError } from '../../../lib/http/errors';
import { sendErrorText } from './sendError';

describe('sendErrorText', () => {
  it.each([
    {
      error: new RateLimitError('slow down', { retryAfterSeconds: 30, limit: 20 }),
      key: 'chat.errors.rateLimit',
      values: { limit: 20, seconds: 30 },
    },
    {
      error: new RateLimitError('slow down', { retryAfterSeconds: 5 }),
      key: 'chat.errors.rateLimit',
      values: { limit: '?', seconds: 5 },
    },
    { error: new ApiError('HTTP 500', 500, '{"error":"db down"}'), key: 'chat.errors.sendFailed' },
    { error: new TypeError('Failed to fetch'), key: 'chat.errors.sendFailed' },
  ])('$error.message → $key', ({ error, key, values }) => {
    const text = sendErrorText(error);
    expect(text.key).toBe(key);
    if (values !== undefined) expect(text.values).toEqual(values);
  });

  it.each([400, 404, 503])("shows the server's own words for a %s refusal", (status) => {
    const body = '{"error":"No LLM provider is configured. Set one in Settings."}';
    expect(sendErrorText(new ApiError(`HTTP ${status}`, status, body))).toEqual({
      key: '',
      text: 'No LLM provider is configured. Set one in Settings.',
    });
  });
});
