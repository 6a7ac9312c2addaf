import type { ReactElement, ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import {
  Download,
  FolderOpen,
  LayoutGrid,
  Pencil,
  Plus,
  Redo2,
  Rocket,
  Save,
  Undo2,
  List,
} from 'lucide-react';
import { ChooseConnectors } from './ChooseConnectors';
import { DeployPreview } from './DeployPreview';
import { PipelineTitle } from './PipelineTitle';
import { useCanvasStore } from './useCanvasStore';

export interface ToolbarActions {
  onNew: () => void;
  onEditDetails: () => void;
  onLoad: () => void;
  onSave: () => void;
  onExport: () => void;
  onDeploy: () => void;
  onAllPipelines: () => void;
}

function ToolButton({
  onClick,
  children,
  disabled,
  primary,
}: {
  onClick: () => void;
  children: ReactNode;
  disabled?: boolean;
  primary?: boolean;
}): ReactElement {
  return (
    <button
      type="button"
      onClick={onClick}
      disabled={disabled}
      className={`flex items-center gap-1 rounded px-2 py-1 text-xs disabled:opacity-40 ${primary ? 'bg-indigo-600 text-white hover:bg-indigo-600' : 'bg-slate-800 text-slate-200 hover:bg-slate-700'}`}
    >
      {children}
    </button>
  );
}

const icon = 'h-3.5 w-3.5';

export function CanvasToolbar({
  actions,
  previewRound,
  deploying,
}: {
  actions: ToolbarActions;
  previewRound: number;
  deploying: boolean;
}): ReactElement {
  const { t } = useTranslation();
  const canUndo = useCanvasStore((s) => s.history.past.length > 0);
  const canRedo = useCanvasStore((s) => s.history.future.length > 0);
  const inDraft = useCanvasStore((s) => s.templateDraft !== null);
  const store = useCanvasStore.getState;
  return (
    <div
      role="toolbar"
      aria-label={t('canvas.toolbar.label', 'Canvas tools')}
      className="flex flex-wrap items-center gap-2 border-b border-slate-800 px-3 py-2"
    >
      <PipelineTitle />
      <ToolButton onClick={actions.onEditDetails}>
        <Pencil aria-hidden="true" className={icon} />
        {t('canvas.toolbar.editDetails', 'Edit details')}
      </ToolButton>
      <ToolButton onClick={actions.onNew}>
        <Plus aria-hidden="true" className={icon} />
        {t('canvas.toolbar.new', 'New')}
      </ToolButton>
      <ToolButton onClick={actions.onAllPipelines}>
        <List aria-hidden="true" className={icon} />
        {t('canvas.toolbar.allPipelines', 'All Pipelines')}
      </ToolButton>
      <span className="mx-1 h-5 w-px bg-slate-700" />
      <ToolButton onClick={() => store().undo()} disabled={!canUndo}>
        <Undo2 aria-hidden="true" className={icon} />
        {t('canvas.toolbar.undo', 'Undo')}
      </ToolButton>
      <ToolButton onClick={() => store().redo()} disabled={!canRedo}>
        <Redo2 aria-hidden="true" className={icon} />
        {t('canvas.toolbar.redo', 'Redo')}
      </ToolButton>
      <ToolButton onClick={() => store().autoLayout()}>
        <LayoutGrid aria-hidden="true" className={icon} />
        {t('canvas.toolbar.autoLayout', 'Auto Layout')}
      </ToolButton>
      <ChooseConnectors />
      <span className="mx-1 h-5 w-px bg-slate-700" />
      <ToolButton onClick={actions.onLoad}>
        <FolderOpen aria-hidden="true" className={icon} />
        {t('canvas.toolbar.load', 'Load')}
      </ToolButton>
      <ToolButton onClick={actions.onSave}>
        <Save aria-hidden="true" className={icon} />
        {t('canvas.toolbar.save', 'Save')}
      </ToolButton>
      <ToolButton onClick={actions.onExport}>
        <Download aria-hidden="true" className={icon} />
        {t('canvas.toolbar.exportJson', 'Export JSON')}
      </ToolButton>
      <div className="ml-auto flex items-center gap-2">
        {!inDraft ? <DeployPreview round={previewRound} /> : null}
        {!inDraft ? (
          <ToolButton onClick={actions.onDeploy} disabled={deploying} primary>
            <Rocket aria-hidden="true" className={icon} />
            {t('canvas.toolbar.deploy', 'Deploy Pipeline')}
          </ToolButton>
        ) : null}
      </div>
    </div>
  );
}
