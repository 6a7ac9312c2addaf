import { useState, type KeyboardEvent, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Copy } from 'lucide-react';
import { NAME_MAX } from '../model/pipelineName';
import { showToast } from '../../../shared/toast/useToastStore';
import { shortId } from '../../pipelines/model/pipelineList';
import { useCanvasStore } from './useCanvasStore';

/** The drawing's name, edited in place, with the loaded pipeline's short id. */
export function PipelineTitle(): ReactElement {
  const { t } = useTranslation();
  const name = useCanvasStore((s) => s.name);
  const loadedId = useCanvasStore((s) => s.loadedPipelineId);
  const setMeta = useCanvasStore((s) => s.setMeta);
  const [draft, setDraft] = useState<string | null>(null);
  const commit = (): void => {
    if (draft !== null) setMeta({ name: draft.trim() });
    setDraft(null);
  };
  const onKey = (event: KeyboardEvent<HTMLInputElement>): void => {
    if (event.key === 'Enter') commit();
    if (event.key === 'Escape') setDraft(null);
  };
  const copyId = async (): Promise<void> => {
    try {
      await navigator.clipboard.writeText(loadedId ?? '');
      showToast(t('canvas.title.copied', 'Pipeline ID copied'), 'success');
    } catch {
      showToast(t('canvas.title.copyFailed', 'Could not copy pipeline ID'), 'error');
    }
  };
  return (
    <div className="flex min-w-0 items-center gap-2">
      {draft !== null ? (
        <input
          aria-label={t('canvas.title.edit', 'Pipeline name')}
          value={draft}
          maxLength={NAME_MAX}
          ref={(el) => el?.focus()}
          onChange={(e) => setDraft(e.target.value)}
          onBlur={commit}
          onKeyDown={onKey}
          className="rounded border border-slate-600 bg-slate-950 px-2 py-1 text-sm text-slate-100"
        />
      ) : (
        <button
          type="button"
          data-testid="pipeline-title"
          onClick={() => setDraft(name)}
          className={`truncate text-base font-semibold ${name ? 'text-slate-100' : 'text-slate-400'}`}
        >
          {name || t('canvas.title.placeholder', 'Untitled pipeline')}
        </button>
      )}
      {loadedId ? (
        <span className="flex items-center gap-1 font-mono text-xs text-slate-400">
          {shortId(loadedId)}
          <button
            type="button"
            onClick={() => void copyId()}
            aria-label={t('canvas.title.copy', 'Copy pipeline ID')}
          >
            <Copy aria-hidden="true" className="h-3 w-3" />
          </button>
        </span>
      ) : null}
    </div>
  );
}
