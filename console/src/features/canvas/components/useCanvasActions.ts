import { useCallback } from 'react';
import { useTranslation } from 'react-i18next';
import { dropAutosave, readAutosave, toAutosave, writeAutosave } from '../model/autosave';
import { toServerPipeline } from '../model/deployConversion';
import { deployOutcome, type DeployOutcome } from '../model/deployOutcome';
import { showToast } from '../../../shared/toast/useToastStore';
import {
  createPipeline,
  deletePipeline as deleteStoredPipeline,
  updatePipeline,
  type PipelineRecord,
} from '../../pipelines/api/pipelines';
import { saveExport } from './exportPipeline';
import { fetchPipelineGraph } from './pipelineLoader';
import { settleDeploy } from './settleDeploy';
import { useCanvasStore } from './useCanvasStore';
import { draftKey } from './useDraftSync';

function errorText(e: unknown): string {
  return e instanceof Error ? e.message : '';
}

type T = ReturnType<typeof useTranslation>['t'];

/** Stores the drawing as the loaded pipeline, or as a new one that the canvas then holds. */
async function sendDeploy(
  s: ReturnType<typeof useCanvasStore.getState>,
): Promise<{ id: string | null; answer: unknown }> {
  const body = toServerPipeline(s.name, s.description, s.nodes, s.edges);
  if (s.loadedPipelineId)
    return { id: s.loadedPipelineId, answer: await updatePipeline(s.loadedPipelineId, body) };
  const answer = await createPipeline(body);
  const id = answer?.pipelineId ?? answer?.id ?? null;
  if (id) useCanvasStore.getState().setMeta({ loadedPipelineId: id, name: s.name || body.name });
  return { id, answer };
}

/** The toast says what the deploy came to, not merely that the server took the drawing. */
function showOutcome(outcome: DeployOutcome, t: T): void {
  if (outcome.kind === 'failed') {
    const reason = outcome.reason || t('canvas.deploy.noReason', 'no reason given');
    showToast(
      t('canvas.deploy.notRunning', 'Deployed, but the pipeline failed to start: {{reason}}', {
        reason,
      }),
      'error',
    );
  } else if (outcome.kind === 'starting') {
    showToast(t('canvas.deploy.starting', 'Pipeline deployed — still starting'), 'info');
  } else showToast(t('canvas.deploy.done', 'Pipeline deployed'), 'success');
}

interface Deps {
  scope: string;
  pipelines: readonly PipelineRecord[];
  refresh: () => Promise<void>;
  dropDraft: (key: string) => void;
}

export interface CanvasActions {
  save: () => void;
  clearAll: () => void;
  loadPipeline: (id: string) => Promise<void>;
  exportCanvas: () => Promise<void>;
  exportStored: (p: PipelineRecord) => Promise<void>;
  deploy: () => Promise<boolean>;
  deletePipeline: (p: PipelineRecord) => Promise<void>;
  restoreAutosave: () => boolean;
}

export function useCanvasActions({ scope, pipelines, refresh, dropDraft }: Deps): CanvasActions {
  const { t } = useTranslation();
  const store = useCanvasStore;

  const save = useCallback(() => {
    const s = store.getState();
    const meta = { loadedPipelineId: s.loadedPipelineId, name: s.name, description: s.description };
    writeAutosave(scope, toAutosave(s.nodes, s.edges, meta));
    showToast(t('canvas.saved', 'Canvas saved'), 'success', { duration: 2500 });
  }, [scope, store, t]);

  const clearAll = useCallback(() => {
    const key = draftKey(store.getState().loadedPipelineId);
    store.getState().clearAll();
    dropAutosave(scope);
    dropDraft(key);
  }, [scope, store, dropDraft]);

  const loadPipeline = useCallback(
    async (id: string) => {
      try {
        const entry = pipelines.find((p) => p.id === id);
        const loaded = await fetchPipelineGraph(id, entry);
        store.getState().load(loaded.graph, {
          loadedPipelineId: id,
          name: loaded.name,
          description: loaded.description,
        });
      } catch (e) {
        showToast(errorText(e) || t('canvas.load.failed', 'Failed to load pipeline'), 'error');
      }
    },
    [pipelines, store, t],
  );

  const exportCanvas = useCallback(async () => {
    const s = store.getState();
    if (s.nodes.length === 0) {
      showToast(
        t('canvas.export.empty', 'Nothing to export — add at least one node first.'),
        'warning',
      );
      return;
    }
    const name = s.name || 'Pipeline';
    try {
      if (await saveExport(name, s.description, s))
        showToast(t('canvas.export.done', 'Exported "{{name}}"', { name }), 'success');
    } catch (e) {
      showToast(
        errorText(e) || t('canvas.export.failed', 'Could not fetch the pipeline to export.'),
        'error',
      );
    }
  }, [store, t]);

  const exportStored = useCallback(
    async (p: PipelineRecord) => {
      try {
        const loaded = await fetchPipelineGraph(p.id, p);
        if (await saveExport(loaded.name, loaded.description, loaded.graph))
          showToast(
            t('canvas.export.done', 'Exported "{{name}}"', { name: loaded.name }),
            'success',
          );
      } catch (e) {
        showToast(
          errorText(e) || t('canvas.export.failed', 'Could not fetch the pipeline to export.'),
          'error',
        );
      }
    },
    [t],
  );

  const deploy = useCallback(async () => {
    const s = store.getState();
    // The server would store an empty drawing and fail it; nothing was deployed, so say so.
    if (s.nodes.length === 0) {
      showToast(
        t('canvas.deploy.empty', 'Nothing to deploy — add at least one node first.'),
        'warning',
      );
      return false;
    }
    const previousKey = draftKey(s.loadedPipelineId);
    try {
      const { id, answer } = await sendDeploy(s);
      await refresh();
      dropDraft(previousKey);
      const outcome = id ? await settleDeploy(id, answer) : deployOutcome(null);
      if (outcome.kind !== 'accepted') await refresh();
      showOutcome(outcome, t);
      return outcome.kind !== 'failed';
    } catch (e) {
      showToast(errorText(e) || t('canvas.deploy.failed', 'Pipeline deploy failed'), 'error');
      return false;
    }
  }, [store, refresh, dropDraft, t]);

  const deletePipeline = useCallback(
    async (p: PipelineRecord) => {
      try {
        await deleteStoredPipeline(p.id);
        const s = store.getState();
        if (s.loadedPipelineId === p.id || (s.name !== '' && s.name === p.name)) {
          s.clearAll();
          dropAutosave(scope);
        }
        await refresh();
        showToast(t('canvas.list.deleted', 'Pipeline deleted'), 'success');
      } catch (e) {
        showToast(errorText(e) || t('canvas.list.deleteFailed', 'Pipeline delete failed'), 'error');
      }
    },
    [scope, store, refresh, t],
  );

  const restoreAutosave = useCallback(() => {
    const saved = readAutosave(scope);
    if (!saved || (saved.nodes.length === 0 && saved.edges.length === 0)) return false;
    store.getState().load(
      { nodes: saved.nodes, edges: saved.edges },
      {
        loadedPipelineId: saved.loadedPipelineId,
        name: saved.activePipelineName,
        description: saved.activePipelineDescription,
      },
    );
    return true;
  }, [scope, store]);

  return {
    save,
    clearAll,
    loadPipeline,
    exportCanvas,
    exportStored,
    deploy,
    deletePipeline,
    restoreAutosave,
  };
}
