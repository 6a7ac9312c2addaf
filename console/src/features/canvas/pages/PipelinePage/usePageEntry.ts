import { useEffect, useRef } from 'react';
import { useLocation, useNavigate, useParams } from 'react-router';
import { useTranslation } from 'react-i18next';
import { fetchTemplate } from '../../api/templates';
import { templateToCanvas } from '../../model/templateDraft';
import type { PipelineRecord } from '../../../pipelines/api/pipelines';
import { useCanvasStore } from '../../components/useCanvasStore';
import { showToast } from '../../../../shared/toast/useToastStore';
import type { Agent } from '../../../agents/model/agentRecord';

type T = ReturnType<typeof useTranslation>['t'];

/** Loads the pipeline that holds the agent and selects its node; otherwise back to the canvas. */
function focusAgent(
  agentId: string,
  pipelines: readonly PipelineRecord[],
  agents: readonly Agent[],
  loadPipeline: (id: string) => Promise<void>,
  t: T,
  navigate: (to: string, options?: { replace?: boolean }) => void | Promise<void>,
): void {
  const agent = agents.find((a) => a.id === agentId);
  const home = pipelines.find(
    (p) => (p.agentIds ?? []).includes(agentId) || (p.agents ?? []).some((a) => a.id === agentId),
  );
  if (!agent) {
    showToast(
      t('canvas.focus.unknown', 'Agent {{id}} could not be found — it may have been deleted.', {
        id: agentId,
      }),
      'error',
    );
    void navigate('/pipelines', { replace: true });
    return;
  }
  if (!home) {
    showToast(
      t(
        'canvas.focus.standalone',
        '{{name}} is a standalone agent — open the canvas, drop the streaming node, and use Configure to edit it there.',
        { name: agent.name },
      ),
      'info',
    );
    void navigate('/pipelines', { replace: true });
    return;
  }
  void loadPipeline(home.id).then(() => {
    const store = useCanvasStore.getState();
    // A box drawn on the canvas keeps its own id; its agent is the one named like it.
    const node =
      store.nodes.find((n) => n.id === agentId) ??
      store.nodes.find(
        (n) => n.type !== 'source' && n.type !== 'sink' && n.data.label === agent.name,
      );
    if (!node) return;
    store.setInspector(node.id);
    useCanvasStore.setState({
      nodes: store.nodes.map((n) => ({ ...n, selected: n.id === node.id })),
    });
  });
  void navigate('/pipelines', { replace: true });
}

interface Deps {
  loaded: boolean;
  pipelines: readonly PipelineRecord[];
  loadPipeline: (id: string) => Promise<void>;
  restoreAutosave: () => boolean;
  onOfferNew: () => void;
  agents: readonly Agent[];
}

async function openTemplate(id: string, t: ReturnType<typeof useTranslation>['t']): Promise<void> {
  try {
    const template = await fetchTemplate(id);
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

/** Whether the address names something to open that only the server's lists can resolve. */
function needsServer(id: string | undefined, search: string, state: unknown): boolean {
  const params = new URLSearchParams(search);
  const stateId = (state as { loadPipelineId?: string } | null)?.loadPipelineId;
  return Boolean(id || stateId || params.get('templateId') || params.get('focusAgent'));
}

/**
 * What the address asks for on entry: a pipeline by id, a template draft, or the navigation
 * state's pipeline, once the server's lists are read; otherwise the browser autosave at once, so
 * a server that does not answer neither hides the drawing nor keeps it from being saved. Answers
 * the id of a pipeline that is not in the list, and whether the entry is settled (what the
 * canvas shows from now on is the user's to save).
 */
export function usePageEntry({
  loaded,
  pipelines,
  loadPipeline,
  restoreAutosave,
  onOfferNew,
  agents,
}: Deps): { missingId: string | null; settled: boolean } {
  const { t } = useTranslation();
  const { id } = useParams();
  const location = useLocation();
  const navigate = useNavigate();
  const handled = useRef<string | null>(null);
  const key = `${id ?? ''}|${location.search}|${JSON.stringify(location.state ?? null)}`;
  const missingId = loaded && id && !pipelines.some((p) => p.id === id) ? id : null;
  const waits = needsServer(id, location.search, location.state);
  useEffect(() => {
    if ((waits && !loaded) || handled.current === key) return;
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
    } else if (params.get('focusAgent')) {
      focusAgent(params.get('focusAgent')!, pipelines, agents, loadPipeline, t, navigate);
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
    waits,
    key,
    id,
    location,
    pipelines,
    loadPipeline,
    restoreAutosave,
    onOfferNew,
    agents,
    navigate,
    t,
  ]);
  return { missingId, settled: loaded || !waits };
}
