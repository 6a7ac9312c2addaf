import { useCallback } from 'react';
import { useTranslation } from 'react-i18next';
import { dropAutosave, readAutosave, toAutosave, writeAutosave } from '../model/autosave';
import { toServerPipeline } from '../model/deployConversion';
import { showToast } from '../../../shared/toast/useToastStore';
import {
  createPipeline,
  deletePipeline as deleteStoredPipeline,
  updatePipeline,
  type PipelineRecord,
} from '../../pipelines/api/pipelines';
import { saveExport } from './exportPipeline';
import { fetchPipelineGraph } from './pipelineLoader';
import { useCanvasStore } from './useCanvasStore';
import { draftKey } from './useDraftSync';

function errorText(e: unknown): string {
  return e instanceof Error ? e.message : '';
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
    const body = toServerPipeline(s.name, s.description, s.nodes, s.edges);
    const previousKey = draftKey(s.loadedPipelineId);
    try {
      if (s.loadedPipelineId) await updatePipeline(s.loadedPipelineId, body);
      else {
        const answer = await createPipeline(body);
        const id = answer?.pipelineId ?? answer?.id ?? null;
        if (id) store.getState().setMeta({ loadedPipelineId: id, name: s.name || body.name });
      }
      await refresh();
      dropDraft(previousKey);
      showToast(t('canvas.deploy.done', 'Pipeline deployed'), 'success');
      return true;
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
