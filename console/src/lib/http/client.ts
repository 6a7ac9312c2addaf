import { ApiError } from './errors';
import { rateLimitError, statusError } from './answerErrors';
import { forceSignOut, getToken, isAuthPath } from '../session/storedSession';
import { triggerRefresh } from './tokenRefresh';

export { rateLimitError, statusError } from './answerErrors';

export const REQUEST_TIMEOUT_MS = 15000;

/** How the answer is handed back: parsed JSON, plain text, or the response for a stream. */
export type ResponseType = 'json' | 'text' | 'response';

export interface ApiFetchOptions extends Omit<RequestInit, 'headers' | 'body'> {
  headers?: Record<string, string>;
  /** Sent as is: YAML text, form data, a file. */
  body?: BodyInit | null;
  /** Sent as JSON (wins over `body`). */
  json?: unknown;
  responseType?: ResponseType;
}

export function apiUrl(path: string): string {
  return new URL(`/api${path}`, window.location.href).toString();
}

export function buildHeaders(
  token: string | null,
  extra: Record<string, string> = {},
  body?: BodyInit | null,
): Record<string, string> {
  // Form data brings its own multipart type with the boundary.
  const base: Record<string, string> =
    body instanceof FormData ? {} : { 'Content-Type': 'application/json' };
  const headers: Record<string, string> = { ...base, ...extra };
  if (token !== null) headers.Authorization = `Bearer ${token}`;
  return headers;
}

function timeoutError(): ApiError {
  const seconds = Math.round(REQUEST_TIMEOUT_MS / 1000);
  return new ApiError(`Request timed out after ${seconds}s — backend not responding`, 0, '');
}

function requestInit(options: ApiFetchOptions, token: string | null): RequestInit {
  const { json, headers, body, ...rest } = options;
  const init: RequestInit & Pick<ApiFetchOptions, 'responseType'> = { ...rest };
  delete init.responseType;
  const sent = json !== undefined ? JSON.stringify(json) : body;
  init.headers = buildHeaders(token, headers, sent);
  if (sent !== undefined && sent !== null) init.body = sent;
  return init;
}

/** One request under our own 15 s limit; a caller's signal can still end it sooner. */
async function send(
  path: string,
  options: ApiFetchOptions,
  token: string | null,
): Promise<Response> {
  const controller = new AbortController();
  const callerSignal = options.signal;
  const relay = (): void => controller.abort(callerSignal?.reason);
  if (callerSignal?.aborted) relay();
  callerSignal?.addEventListener('abort', relay, { once: true });
  let timedOut = false;
  const timer = setTimeout(() => {
    timedOut = true;
    controller.abort();
  }, REQUEST_TIMEOUT_MS);
  try {
    const init = { ...requestInit(options, token), signal: controller.signal };
    return await fetch(apiUrl(path), init);
  } catch (error) {
    if (timedOut) throw timeoutError();
    throw error;
  } finally {
    clearTimeout(timer);
    callerSignal?.removeEventListener('abort', relay);
  }
}

/** A 401 that stays: the session ends unless another tab renewed it meanwhile. */
function unauthorized(path: string, failedToken: string | null): ApiError {
  if (!isAuthPath(path)) forceSignOut(failedToken);
  return new ApiError('Unauthorized', 401);
}

/**
 * Runs one attempt with the stored token; after a 401 it renews the session once (shared with
 * every other caller and every other tab) and tries again, and a 401 that stays ends the session.
 * Fetch and the upload's XMLHttpRequest both go through here.
 */
export async function withSession<R extends { status: number }>(
  path: string,
  attempt: (token: string | null) => Promise<R>,
): Promise<R> {
  const token = getToken();
  const first = await attempt(token);
  if (first.status !== 401) return first;
  if (token === null || isAuthPath(path)) throw unauthorized(path, token);
  try {
    await triggerRefresh();
  } catch {
    throw unauthorized(path, token);
  }
  const fresh = getToken();
  if (fresh === null || fresh === token) throw unauthorized(path, token);
  const second = await attempt(fresh);
  if (second.status === 401) throw unauthorized(path, fresh);
  return second;
}

/** The answer of a request that succeeded; every failure becomes an ApiError or RateLimitError. */
export async function apiRequest(path: string, options: ApiFetchOptions = {}): Promise<Response> {
  const response = await withSession(path, (token) => send(path, options, token));
  if (response.status === 429) throw await rateLimitError(response);
  if (!response.ok) throw await statusError(response);
  return response;
}

/** The core request: bearer token, time-out, one shared renewal on 401, typed errors. */
export async function apiFetch<T = unknown>(
  path: string,
  options: ApiFetchOptions = {},
): Promise<T> {
  const response = await apiRequest(path, options);
  const type = options.responseType ?? 'json';
  if (type === 'response') return response as T;
  if (type === 'text') return (await response.text()) as T;
  if (response.status === 204) return undefined as T;
  return (await response.json()) as T;
}

function withSignal(signal: AbortSignal | undefined): { signal?: AbortSignal } {
  return signal ? { signal } : {};
}

export function apiGet<T = unknown>(path: string, signal?: AbortSignal): Promise<T> {
  return apiFetch<T>(path, withSignal(signal));
}

export function apiGetText(path: string, signal?: AbortSignal): Promise<string> {
  return apiFetch<string>(path, { responseType: 'text', ...withSignal(signal) });
}

export function apiPost<T = unknown>(
  path: string,
  body?: unknown,
  signal?: AbortSignal,
): Promise<T> {
  return apiFetch<T>(path, { method: 'POST', json: body, ...withSignal(signal) });
}

export function apiPut<T = unknown>(path: string, body?: unknown): Promise<T> {
  return apiFetch<T>(path, { method: 'PUT', json: body });
}

export function apiDelete<T = unknown>(path: string): Promise<T> {
  return apiFetch<T>(path, { method: 'DELETE' });
}

export function apiDeleteBody<T = unknown>(path: string, body?: unknown): Promise<T> {
  return apiFetch<T>(path, { method: 'DELETE', json: body });
}
