import type { TFunction } from 'i18next';
import { classifyPipelineFile } from '../model/fileNames';
import { fileToCanvas, parsePipelineFile } from '../model/pipelineFile';
import { showToast } from '../../../shared/toast/useToastStore';
import { messageText } from '../../../lib/message';
import { useCanvasStore } from './useCanvasStore';

import { importPipelineYaml } from '../../pipelines/api/pipelines';

function readText(file: File): Promise<string> {
  return typeof file.text === 'function'
    ? file.text()
    : new Promise((resolve, reject) => {
        const reader = new FileReader();
        reader.onload = () => resolve(String(reader.result ?? ''));
        reader.onerror = () => reject(reader.error ?? new Error('read failed'));
        reader.readAsText(file);
      });
}

/** Puts a picked file on the canvas (JSON export) or sends it to the YAML import; null = done. */
export async function importPipelineFile(
  file: File,
  t: TFunction,
  onImported: () => Promise<void>,
): Promise<string | null> {
  let text: string;
  try {
    text = await readText(file);
  } catch {
    return t('canvas.import.unreadable', 'Could not read the file contents.');
  }
  const kind = classifyPipelineFile(file.name, text);
  if (kind === 'unsupported')
    return t(
      'canvas.import.unsupported',
      'Unsupported file type. Pick a .yaml, .yml, or .json pipeline export.',
    );
  if (kind === 'yaml') {
    try {
      const answer = await importPipelineYaml(text);
      const count = Array.isArray(answer?.agentIds) ? answer.agentIds.length : 0;
      showToast(
        t('canvas.import.yamlDone', 'Imported "{{name}}" — {{count}} agent(s) deployed', {
          name: answer?.name ?? '',
          count,
        }),
        'success',
      );
      await onImported();
      return null;
    } catch (e) {
      const message =
        e instanceof Error && e.message !== ''
          ? e.message
          : t('canvas.import.unknownError', 'unknown error');
      return t('canvas.import.yamlRejected', 'Server rejected the YAML pipeline: {{message}}', {
        message,
      });
    }
  }
  const parsed = parsePipelineFile(text);
  if (!parsed.ok) return messageText(t, parsed.error);
  const { file: doc } = parsed;
  useCanvasStore.getState().load(fileToCanvas(doc), {
    name: doc.name,
    description: doc.description ?? '',
    loadedPipelineId: null,
  });
  showToast(
    t('canvas.import.jsonDone', 'Loaded "{{name}}" onto the canvas', { name: doc.name }),
    'success',
  );
  return null;
}
