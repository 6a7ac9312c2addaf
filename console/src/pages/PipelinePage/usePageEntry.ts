import { useEffect, useRef } from 'react';
import { useLocation, useNavigate, useParams } from 'react-router';
import { useTranslation } from 'react-i18next';
import { apiGet } from '../../api/client';
import { templateToCanvas, type Template } from '../../canvas/templateDraft';
import type { PipelineRecord } from '../../components/pipelines/pipelineRecord';
import { useCanvasStore } from '../../components/canvas/useCanvasStore';
import { showToast } from '../../stores/useToastStore';

interface Deps {
  loaded: boolean;
  pipelines: readonly PipelineRecord[];
  loadPipeline: (id: string) => Promise<void>;
  restoreAutosave: () => boolean;
  onOfferNew: () => void;
}

async function openTemplate(id: string, t: ReturnType<typeof useTranslation>['t']): Promise<void> {
  try {
    const template = await apiGet<Template>(`/orvex/templates/${encodeURIComponent(id)}`);
    const graph = templateToCanvas({ ...template, id: template.id ?? id });
    useCanvasStore.getState().load(graph, {
      templateDraft: {
        id,
        name: template.name ?? id,
        description: template.description ?? '',
        category: template.category ?? '',
      },
    });
    showToast(
      t(
        'canvas.template.editing',
        'Editing "{{name}}" as draft — deploy or save as a new template when ready.',
        { name: template.name ?? id },
      ),
      'info',
    );
  } catch (e) {
    const message = e instanceof Error ? e.message : '';
    showToast(
      t('canvas.template.loadFailed', 'Could not load template "{{id}}": {{message}}', {
        id,
        message,
      }),
      'error',
    );
  }
}

/**
 * What the address asks for on entry: a pipeline by id, a template draft, or the navigation
 * state's pipeline; otherwise the browser autosave. Answers the id of a pipeline that is not in
 * the list, and whether the "New pipeline" dialog should open by itself.
 */
export function usePageEntry({
  loaded,
  pipelines,
  loadPipeline,
  restoreAutosave,
  onOfferNew,
}: Deps): { missingId: string | null } {
  const { t } = useTranslation();
  const { id } = useParams();
  const location = useLocation();
  const navigate = useNavigate();
  const handled = useRef<string | null>(null);
  const key = `${id ?? ''}|${location.search}|${JSON.stringify(location.state ?? null)}`;
  const missingId = loaded && id && !pipelines.some((p) => p.id === id) ? id : null;
  useEffect(() => {
    if (!loaded || handled.current === key) return;
    const first = handled.current === null;
    handled.current = key;
    const params = new URLSearchParams(location.search);
    const templateId = params.get('templateId');
    const stateId = (location.state as { loadPipelineId?: string } | null)?.loadPipelineId;
    const clearAddress = () => {
      params.delete('templateId');
      params.delete('mode');
      params.delete('try');
      params.delete('focusAgent');
      const search = params.toString();
      void navigate(
        { pathname: location.pathname, search: search ? `?${search}` : '' },
        { replace: true, state: null },
      );
    };
    if (templateId && (params.get('mode') === 'edit' || params.get('try') === '1')) {
      void openTemplate(templateId, t);
      clearAddress();
    } else if (stateId) {
      void loadPipeline(stateId);
      clearAddress();
    } else if (id) {
      if (pipelines.some((p) => p.id === id)) void loadPipeline(id);
    } else if (first) {
      const s = useCanvasStore.getState();
      const restored = !s.loadedPipelineId && !s.name && restoreAutosave();
      const after = useCanvasStore.getState();
      if (
        !restored &&
        after.nodes.length === 0 &&
        !after.name &&
        !after.loadedPipelineId &&
        !after.templateDraft
      )
        onOfferNew();
    }
  }, [
    loaded,
    key,
    id,
    location,
    pipelines,
    loadPipeline,
    restoreAutosave,
    onOfferNew,
    navigate,
    t,
  ]);
  return { missingId };
}
