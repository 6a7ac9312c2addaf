import { apiFetch, apiUrl, withSession } from './client';
import { answerError } from './answerErrors';
import { ApiError } from './errors';

interface XhrAnswer {
  status: number;
  text: string;
}

function parseOrFail(text: string, status: number): unknown {
  try {
    return JSON.parse(text) as unknown;
  } catch {
    throw new ApiError('Invalid response body', status, text);
  }
}

function uploadResult({ status, text }: XhrAnswer): unknown {
  if (status === 413) throw new ApiError('File exceeds the 50 MB upload limit', 413, text);
  if (status < 200 || status > 299) throw answerError(status, text);
  return parseOrFail(text, status);
}

/** One XMLHttpRequest (fetch reports no upload progress); the session rules come from the core. */
function sendForm(
  path: string,
  form: FormData,
  token: string | null,
  onProgress?: (percent: number) => void,
): Promise<XhrAnswer> {
  return new Promise<XhrAnswer>((resolve, reject) => {
    const xhr = new XMLHttpRequest();
    xhr.open('POST', apiUrl(path));
    if (token !== null) xhr.setRequestHeader('Authorization', `Bearer ${token}`);
    xhr.upload.onprogress = (event) => {
      if (onProgress && event.lengthComputable && event.total > 0) {
        onProgress(Math.floor((event.loaded / event.total) * 100));
      }
    };
    xhr.onload = () => resolve({ status: xhr.status, text: xhr.responseText });
    xhr.onerror = () => reject(new ApiError('Network error during upload', 0));
    xhr.send(form);
  });
}

/** A multipart upload of one file under "file", reporting whole percentages as it goes. */
export async function apiUploadFile<T = unknown>(
  path: string,
  file: File,
  onProgress?: (percent: number) => void,
): Promise<T> {
  const form = new FormData();
  form.append('file', file, file.name);
  const answer = await withSession(path, (token) => sendForm(path, form, token, onProgress));
  return uploadResult(answer) as T;
}

/** A multipart POST of caller-built form data, without progress. */
export function apiUploadMultipart<T = unknown>(path: string, form: FormData): Promise<T> {
  return apiFetch<T>(path, { method: 'POST', body: form });
}
