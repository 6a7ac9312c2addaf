// Saving exported text: the shell's native save dialog, else a browser download.
import { bridgeInvoke, errorText } from './bridge';

export type SaveResult =
  { kind: 'saved'; path: string } | { kind: 'cancelled' } | { kind: 'downloaded' };

function browserDownload(fileName: string, content: string, mimeType: string): void {
  const url = URL.createObjectURL(new Blob([content], { type: mimeType }));
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.style.display = 'none';
  document.body.appendChild(link);
  try {
    link.click();
  } finally {
    link.remove();
    URL.revokeObjectURL(url);
  }
}

/**
 * Offers `content` under `fileName`. In the shell a refused or failed save throws with the
 * shell's text and nothing is downloaded instead.
 */
export async function saveFile(
  fileName: string,
  content: string,
  mimeType = 'application/json',
): Promise<SaveResult> {
  const invoke = bridgeInvoke();
  if (invoke === null) {
    browserDownload(fileName, content, mimeType);
    return { kind: 'downloaded' };
  }
  let answer: unknown;
  try {
    answer = await invoke('orvex_save_file', { defaultName: fileName, content });
  } catch (error) {
    throw new Error(errorText(error, 'orvex_save_file failed'), { cause: error });
  }
  return typeof answer === 'string' ? { kind: 'saved', path: answer } : { kind: 'cancelled' };
}
