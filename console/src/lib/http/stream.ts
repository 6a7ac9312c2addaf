import { apiRequest } from './client';
import { ApiError } from './errors';

function deliverLine(line: string, onObject: (value: unknown) => void): void {
  const trimmed = line.trim();
  if (trimmed === '') return;
  let value: unknown;
  try {
    value = JSON.parse(trimmed);
  } catch {
    return; // a line that is not JSON is skipped; the following ones still count
  }
  onObject(value);
}

/** Posts a body and hands every object of the newline-delimited JSON answer to the callback. */
export async function apiPostStream(
  path: string,
  body: unknown,
  onObject: (value: unknown) => void,
  signal?: AbortSignal,
): Promise<void> {
  const response = await apiRequest(path, {
    method: 'POST',
    json: body ?? {},
    ...(signal ? { signal } : {}),
  });
  if (!response.body) throw new ApiError('Server returned no response body', response.status);
  const reader = response.body.getReader();
  const decoder = new TextDecoder();
  let pending = '';
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    pending += decoder.decode(value, { stream: true });
    const lines = pending.split('\n');
    pending = lines.pop() ?? '';
    for (const line of lines) deliverLine(line, onObject);
  }
  pending += decoder.decode();
  deliverLine(pending, onObject);
}
