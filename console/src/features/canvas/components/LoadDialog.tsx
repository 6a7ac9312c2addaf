import { useState, type ChangeEvent, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { PipelineRecord } from '../../pipelines/api/pipelines';
import { Modal } from '../../../shared/ui/Modal';
import { importPipelineFile } from './importFile';

interface Props {
  pipelines: readonly PipelineRecord[];
  loading: boolean;
  failed: boolean;
  onRetry: () => void;
  onPick: (id: string) => void;
  onRestore: () => Promise<boolean>;
  onImported: () => Promise<void>;
  onClose: () => void;
}

/** "Load pipeline": a saved pipeline, the autosaved canvas, or a file. */
export function LoadDialog(props: Props): ReactElement {
  const { t } = useTranslation();
  const [error, setError] = useState<string | null>(null);
  const onFile = async (event: ChangeEvent<HTMLInputElement>): Promise<void> => {
    const file = event.target.files?.[0];
    event.target.value = '';
    if (!file) return;
    const problem = await importPipelineFile(file, t, props.onImported);
    if (problem) setError(problem);
    else props.onClose();
  };
  const onRestore = async (): Promise<void> => {
    if (await props.onRestore()) props.onClose();
    else setError(t('canvas.loadDialog.nothing', 'No saved canvas found'));
  };
  return (
    <Modal title={t('canvas.loadDialog.title', 'Load pipeline')} onClose={props.onClose} wide>
      <section className="mb-4">
        <h3 className="mb-1 text-sm font-semibold text-slate-300">
          {t('canvas.loadDialog.mine', 'From My Pipelines')}
        </h3>
        {props.loading ? (
          <p className="text-sm text-slate-400">
            {t('canvas.loadDialog.loading', 'Loading saved pipelines…')}
          </p>
        ) : props.failed ? (
          <p className="text-sm text-rose-400">
            {t('canvas.loadDialog.failed', 'Could not load saved pipelines')}{' '}
            <button type="button" onClick={props.onRetry} className="underline">
              {t('canvas.loadDialog.retry', 'Retry')}
            </button>
          </p>
        ) : props.pipelines.length === 0 ? (
          <p className="text-sm text-slate-400">
            {t(
              'canvas.loadDialog.none',
              'No saved pipelines yet — deploy one from a template to see it here',
            )}
          </p>
        ) : (
          <ul className="max-h-56 overflow-y-auto">
            {props.pipelines.map((p) => (
              <li key={p.id}>
                <button
                  type="button"
                  onClick={() => {
                    props.onPick(p.id);
                    props.onClose();
                  }}
                  className="w-full rounded px-2 py-1 text-left hover:bg-slate-800"
                >
                  <div className="text-sm text-slate-100">{p.name}</div>
                  {p.description ? (
                    <div className="text-xs text-slate-400">{p.description}</div>
                  ) : null}
                </button>
              </li>
            ))}
          </ul>
        )}
      </section>
      <section className="mb-4">
        <button
          type="button"
          onClick={() => void onRestore()}
          className="rounded bg-slate-800 px-3 py-1.5 text-sm text-slate-100 hover:bg-slate-700"
        >
          {t('canvas.loadDialog.restore', 'Restore autosaved canvas')}
        </button>
      </section>
      <section>
        <label className="flex flex-col gap-1 text-sm text-slate-300">
          {t('canvas.loadDialog.file', 'Open from file')}
          <input
            type="file"
            accept=".yaml,.yml,.json"
            data-testid="load-file-input"
            onChange={(e) => void onFile(e)}
          />
        </label>
      </section>
      {error ? (
        <p role="alert" className="mt-3 text-sm text-rose-400">
          {error}
        </p>
      ) : null}
    </Modal>
  );
}
