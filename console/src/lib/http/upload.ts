import { apiUrl } from './client';
import { ApiError } from './errors';
import { forceSignOut, getToken, isAuthPath } from '../session/storedSession';

function authHeaders(): Record<string, string> {
  const token = getToken();
  return token === null ? {} : { Authorization: `Bearer ${token}` };
}

function unauthorized(path: string): ApiError {
  if (!isAuthPath(path)) forceSignOut();
  return new ApiError('Unauthorized', 401);
}

function parseOrFail(text: string, status: number): unknown {
  try {
    return JSON.parse(text) as unknown;
  } catch {
    throw new ApiError('Invalid response body', status, text);
  }
}

function uploadResult(xhr: XMLHttpRequest, path: string): unknown {
  const text = xhr.responseText;
  if (xhr.status === 401) throw unauthorized(path);
  if (xhr.status === 413) throw new ApiError('File exceeds the 50 MB upload limit', 413, text);
  if (xhr.status < 200 || xhr.status > 299) throw new ApiError(text, xhr.status, text);
  return parseOrFail(text, xhr.status);
}

/** A multipart upload of one file under "file", reporting whole percentages as it goes. */
export function apiUploadFile<T = unknown>(
  path: string,
  file: File,
  onProgress?: (percent: number) => void,
): Promise<T> {
  const form = new FormData();
  form.append('file', file, file.name);
  return new Promise<T>((resolve, reject) => {
    const xhr = new XMLHttpRequest();
    xhr.open('POST', apiUrl(path));
    for (const [name, value] of Object.entries(authHeaders())) xhr.setRequestHeader(name, value);
    xhr.upload.onprogress = (event) => {
      if (onProgress && event.lengthComputable && event.total > 0) {
        onProgress(Math.floor((event.loaded / event.total) * 100));
      }
    };
    xhr.onload = () => {
      try {
        resolve(uploadResult(xhr, path) as T);
      } catch (error) {
        reject(error instanceof Error ? error : new Error(String(error)));
      }
    };
    xhr.onerror = () => reject(new ApiError('Network error during upload', 0));
    xhr.send(form);
  });
}

/** A multipart POST of caller-built form data, without progress. */
export async function apiUploadMultipart<T = unknown>(path: string, form: FormData): Promise<T> {
  const response = await fetch(apiUrl(path), {
    method: 'POST',
    headers: authHeaders(),
    body: form,
  });
  const text = await response.text();
  if (response.status === 401) throw unauthorized(path);
  if (!response.ok) {
    let message = `HTTP ${response.status}`;
    try {
      const body = JSON.parse(text) as { error?: unknown } | null;
      if (typeof body?.error === 'string' && body.error !== '') message = body.error;
    } catch {
      // keep the status text
    }
    throw new ApiError(message, response.status, text);
  }
  return parseOrFail(text, response.status) as T;
}
