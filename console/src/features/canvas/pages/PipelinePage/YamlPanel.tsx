import { useState, type ChangeEvent, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { serverDetail } from '../../../../lib/http/answerErrors';
import { ApiError, isNetworkFailure } from '../../../../lib/http/errors';
import {
  exportPipelineYaml,
  importPipelineYaml,
  type YamlImportAnswer,
} from '../../../pipelines/api/pipelines';
import { yamlExportFileName } from '../../model/fileNames';
import { saveFile } from '../../../../desktop/saveFile';
import type { PipelineRecord } from '../../../pipelines/api/pipelines';

type T = ReturnType<typeof useTranslation>['t'];

/** The server's own words for a failed export or import; ours when no answer came at all. */
function failureText(error: unknown, t: T): string {
  if (isNetworkFailure(error)) {
    return t(
      'canvas.yaml.unreachable',
      "Couldn't reach the server — check that it is running and try again. Your YAML is kept.",
    );
  }
  if (error instanceof ApiError) {
    return serverDetail(error.body) ?? (error.body !== '' ? error.body : `HTTP ${error.status}`);
  }
  const text = error instanceof Error ? error.message : String(error);
  return text !== '' ? text : t('canvas.yaml.failed', 'The request failed.');
}

interface Note {
  text: string;
  failed: boolean;
}

/** Administrators' YAML export and import of stored pipelines. */
export function YamlPanel({
  pipelines,
  onImported,
}: {
  pipelines: readonly PipelineRecord[];
  onImported: () => Promise<void>;
}): ReactElement {
  const { t } = useTranslation();
  const [selected, setSelected] = useState('');
  const [preview, setPreview] = useState('');
  const [input, setInput] = useState('');
  const [note, setNote] = useState<Note | null>(null);
  const fail = (text: string): void => setNote({ text, failed: true });
  const pipeline = pipelines.find((p) => p.id === selected);
  const fetchYaml = async (): Promise<string | null> => {
    if (!pipeline) {
      fail(t('canvas.yaml.selectFirst', 'Select a pipeline first'));
      return null;
    }
    try {
      const text = await exportPipelineYaml(pipeline.id);
      setNote(null);
      return text;
    } catch (error) {
      fail(failureText(error, t));
      return null;
    }
  };
  const onPreview = async (): Promise<void> => setPreview((await fetchYaml()) ?? '');
  const onDownload = async (): Promise<void> => {
    const text = await fetchYaml();
    if (text !== null && pipeline)
      await saveFile(yamlExportFileName(pipeline.name, pipeline.id), text, 'application/x-yaml');
  };
  const onCopy = async (): Promise<void> => {
    const text = await fetchYaml();
    if (text !== null) await navigator.clipboard.writeText(text).catch(() => undefined);
  };
  const onFile = async (event: ChangeEvent<HTMLInputElement>): Promise<void> => {
    const file = event.target.files?.[0];
    if (file) setInput(await file.text());
  };
  const onImport = async (): Promise<void> => {
    if (input.trim() === '') {
      fail(t('canvas.yaml.empty', 'Paste YAML or choose a file first'));
      return;
    }
    let answer: YamlImportAnswer;
    try {
      answer = await importPipelineYaml(input);
    } catch (error) {
      fail(failureText(error, t));
      return;
    }
    setNote({
      failed: false,
      text: t(
        'canvas.yaml.imported',
        'Imported {{name}} with {{count}} agent(s). Pipeline id: {{id}}',
        {
          name: answer.name ?? '',
          count: answer.agentIds?.length ?? 0,
          id: answer.pipelineId ?? '',
        },
      ),
    });
    await onImported();
  };
  const button = 'rounded bg-slate-800 px-2 py-1 text-xs text-slate-100 hover:bg-slate-700';
  return (
    <section className="border-t border-slate-800 p-3 text-xs text-slate-300">
      <h2 className="mb-2 flex items-center gap-2 text-sm font-semibold text-slate-200">
        {t('canvas.yaml.title', 'Pipeline YAML export / import')}
        <span className="rounded bg-amber-900 px-1 text-[10px] text-amber-200">
          {t('canvas.yaml.badge', 'ADVANCED')}
        </span>
      </h2>
      <select
        value={selected}
        onChange={(e) => setSelected(e.target.value)}
        aria-label={t('canvas.yaml.pick', 'Pipeline')}
        className="mb-2 w-full rounded border border-slate-700 bg-slate-900 p-1"
      >
        <option value="">{t('canvas.yaml.pick', 'Pipeline')}</option>
        {pipelines.map((p) => (
          <option key={p.id} value={p.id}>
            {p.name}
          </option>
        ))}
      </select>
      <div className="mb-2 flex flex-wrap gap-1">
        <button type="button" className={button} onClick={() => void onPreview()}>
          {t('canvas.yaml.preview', 'Preview')}
        </button>
        <button type="button" className={button} onClick={() => void onDownload()}>
          {t('canvas.yaml.download', 'Download .orvex.yaml')}
        </button>
        <button type="button" className={button} onClick={() => void onCopy()}>
          {t('canvas.yaml.copy', 'Copy to clipboard')}
        </button>
      </div>
      {preview ? (
        <pre className="mb-2 max-h-40 overflow-auto rounded bg-slate-950 p-2">{preview}</pre>
      ) : null}
      <input type="file" accept=".yaml,.yml" onChange={(e) => void onFile(e)} className="mb-1" />
      <textarea
        value={input}
        onChange={(e) => setInput(e.target.value)}
        aria-label={t('canvas.yaml.paste', 'YAML')}
        className="mb-1 h-20 w-full rounded border border-slate-700 bg-slate-950 p-1"
      />
      <button type="button" className={button} onClick={() => void onImport()}>
        {t('canvas.yaml.import', 'Import')}
      </button>
      {note ? (
        <p
          className={`mt-2 ${note.failed ? 'text-rose-300' : ''}`}
          role={note.failed ? 'alert' : 'status'}
        >
          {note.text}
        </p>
      ) : null}
    </section>
  );
}
