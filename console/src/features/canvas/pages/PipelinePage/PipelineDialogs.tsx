import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { LoadDialog } from '../../components/LoadDialog';
import { PipelineNameDialog } from '../../components/PipelineNameDialog';
import type { CanvasActions } from '../../components/useCanvasActions';
import { useCanvasStore } from '../../components/useCanvasStore';
import { draftKey } from '../../components/useDraftSync';
import type { PipelineData } from '../../components/usePipelineData';
import { showToast } from '../../../../shared/toast/useToastStore';
import { fetchDraft } from '../../../pipelines/api/pipelines';
import type { CanvasEdge, CanvasNode } from '../../model/types';

export type DialogKind = 'new' | 'rename' | 'load' | null;

interface Props {
  kind: DialogKind;
  onClose: () => void;
  data: PipelineData;
  actions: CanvasActions;
  scope: string;
}

/** The browser autosave, else the server draft under the current key. */
function useRestore(actions: Props['actions']): () => Promise<boolean> {
  const { t } = useTranslation();
  return async () => {
    if (actions.restoreAutosave()) {
      showToast(t('canvas.loadDialog.restored', 'Canvas restored'), 'success');
      return true;
    }
    const loadedId = useCanvasStore.getState().loadedPipelineId;
    try {
      const answer = await fetchDraft<CanvasNode, CanvasEdge>(draftKey(loadedId));
      const nodes = answer?.graph?.nodes;
      if (!answer?.exists || !Array.isArray(nodes) || nodes.length === 0) return false;
      const edges = (answer.graph?.edges ?? []).map((e) => ({ ...e, type: e.type ?? 'flow' }));
      useCanvasStore.getState().load(
        { nodes, edges },
        {
          loadedPipelineId: loadedId,
          name: answer.name ?? '',
          description: answer.description ?? '',
        },
      );
      showToast(t('canvas.loadDialog.draftRestored', 'Draft restored from the server'), 'success');
      return true;
    } catch {
      return false;
    }
  };
}

export function PipelineDialogs({ kind, onClose, data, actions }: Props): ReactElement | null {
  const { t } = useTranslation();
  const restore = useRestore(actions);
  const name = useCanvasStore((s) => s.name);
  const description = useCanvasStore((s) => s.description);
  const loadedId = useCanvasStore((s) => s.loadedPipelineId);
  if (kind === 'load')
    return (
      <LoadDialog
        pipelines={data.pipelines}
        loading={data.loading}
        failed={!data.loaded && !data.loading}
        onRetry={() => void data.refresh()}
        onPick={(id) => void actions.loadPipeline(id)}
        onRestore={restore}
        onImported={data.refresh}
        onClose={onClose}
      />
    );
  if (kind === 'new' || kind === 'rename')
    return (
      <PipelineNameDialog
        mode={kind}
        initialName={kind === 'rename' ? name : ''}
        initialDescription={kind === 'rename' ? description : ''}
        others={data.pipelines}
        currentId={kind === 'rename' ? loadedId : null}
        onClose={onClose}
        onSubmit={(newName, newDescription) => {
          if (kind === 'new') {
            actions.clearAll();
            useCanvasStore.getState().setMeta({ name: newName, description: newDescription });
            showToast(
              t('canvas.name.started', "Started pipeline '{{name}}'", { name: newName }),
              'success',
            );
          } else {
            useCanvasStore.getState().setMeta({ name: newName, description: newDescription });
            showToast(
              t('canvas.name.renamed', "Renamed to '{{name}}'", { name: newName }),
              'success',
            );
          }
          onClose();
        }}
      />
    );
  return null;
}
