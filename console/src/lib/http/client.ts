import { ApiError, RateLimitError } from './errors';
import { forceSignOut, getToken, isAuthPath } from '../session/storedSession';
import { triggerRefresh } from './tokenRefresh';

export const REQUEST_TIMEOUT_MS = 15000;

export interface ApiFetchOptions extends Omit<RequestInit, 'headers'> {
  headers?: Record<string, string>;
}

export function apiUrl(path: string): string {
  return new URL(`/api${path}`, window.location.href).toString();
}

export function buildHeaders(
  token: string | null,
  extra: Record<string, string> = {},
): Record<string, string> {
  const headers: Record<string, string> = { 'Content-Type': 'application/json', ...extra };
  if (token !== null) headers.Authorization = `Bearer ${token}`;
  return headers;
}

function timeoutError(): ApiError {
  const seconds = Math.round(REQUEST_TIMEOUT_MS / 1000);
  return new ApiError(`Request timed out after ${seconds}s — backend not responding`, 0, '');
}

/** One request with our own 15 s limit unless the caller brought a signal. */
async function send(
  path: string,
  options: ApiFetchOptions,
  token: string | null,
): Promise<Response> {
  const init: RequestInit = { ...options, headers: buildHeaders(token, options.headers) };
  if (options.signal) return fetch(apiUrl(path), init);
  const controller = new AbortController();
  let timedOut = false;
  const timer = setTimeout(() => {
    timedOut = true;
    controller.abort();
  }, REQUEST_TIMEOUT_MS);
  try {
    return await fetch(apiUrl(path), { ...init, signal: controller.signal });
  } catch (error) {
    if (timedOut) throw timeoutError();
    throw error;
  } finally {
    clearTimeout(timer);
  }
}

/** After a 401: renew the session once and resend, or end the session. */
async function retryAfterRefresh(
  path: string,
  options: ApiFetchOptions,
  sentToken: string,
): Promise<Response> {
  try {
    await triggerRefresh();
  } catch {
    forceSignOut();
    throw new ApiError('Unauthorized', 401);
  }
  const fresh = getToken();
  if (fresh === null || fresh === sentToken) {
    forceSignOut();
    throw new ApiError('Unauthorized', 401);
  }
  return send(path, options, fresh);
}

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

export async function statusError(response: Response): Promise<ApiError> {
  const text = await response.text();
  const body = parseJson(text) as Record<string, unknown> | null;
  const detail = nonEmptyText(body?.errorMessage) ?? nonEmptyText(body?.error);
  const message = detail !== null ? `HTTP ${response.status}: ${detail}` : text;
  return new ApiError(message, response.status, text);
}

/** The core request: bearer token, time-out, one shared renewal on 401, typed errors. */
export async function apiFetch<T = unknown>(
  path: string,
  options: ApiFetchOptions = {},
): Promise<T> {
  const token = getToken();
  let response = await send(path, options, token);
  if (response.status === 401 && token !== null && !isAuthPath(path)) {
    response = await retryAfterRefresh(path, options, token);
  }
  if (response.status === 401) {
    if (!isAuthPath(path)) forceSignOut();
    throw new ApiError('Unauthorized', 401);
  }
  if (response.status === 429) throw await rateLimitError(response);
  if (!response.ok) throw await statusError(response);
  if (response.status === 204) return undefined as T;
  return (await response.json()) as T;
}

function jsonBody(body: unknown): { body?: string } {
  return body === undefined ? {} : { body: JSON.stringify(body) };
}

export function apiGet<T = unknown>(path: string, signal?: AbortSignal): Promise<T> {
  return apiFetch<T>(path, signal ? { signal } : {});
}

export function apiPost<T = unknown>(
  path: string,
  body?: unknown,
  signal?: AbortSignal,
): Promise<T> {
  return apiFetch<T>(path, { method: 'POST', ...jsonBody(body), ...(signal ? { signal } : {}) });
}

export function apiPut<T = unknown>(path: string, body?: unknown): Promise<T> {
  return apiFetch<T>(path, { method: 'PUT', ...jsonBody(body) });
}

export function apiDelete<T = unknown>(path: string): Promise<T> {
  return apiFetch<T>(path, { method: 'DELETE' });
}

export function apiDeleteBody<T = unknown>(path: string, body?: unknown): Promise<T> {
  return apiFetch<T>(path, { method: 'DELETE', ...jsonBody(body) });
}
