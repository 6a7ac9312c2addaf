import { ApiError } from '../../../lib/http/errors';
import { serverDetail } from '../../../lib/http/answerErrors';

/** The most the server imports; larger files are refused before any request. */
export const MAX_YAML_BYTES = 1024 * 1024;

export type YamlFileResult =
  { ok: true; text: string } | { ok: false; reason: 'too-large' | 'unreadable' };

function readText(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(typeof reader.result === 'string' ? reader.result : '');
    reader.onerror = () => reject(reader.error ?? new Error('unreadable'));
    reader.readAsText(file);
  });
}

/** A picked .yaml/.yml file's text; the size is checked before the file is read. */
export async function readYamlFile(file: Blob): Promise<YamlFileResult> {
  if (file.size > MAX_YAML_BYTES) return { ok: false, reason: 'too-large' };
  try {
    return { ok: true, text: await readText(file) };
  } catch {
    return { ok: false, reason: 'unreadable' };
  }
}

/** The server's own words for a failed request, else the error's message, else the fallback. */
export function failureText(error: unknown, fallback: string): string {
  if (error instanceof ApiError) return serverDetail(error.body) ?? fallback;
  return error instanceof Error && error.message !== '' ? error.message : fallback;
}
