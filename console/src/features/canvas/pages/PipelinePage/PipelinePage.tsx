import { ReactFlowProvider } from '@xyflow/react';
import { useCallback, useEffect, useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { useSearchParams } from 'react-router';
import { useAuthStore } from '../../../../lib/session/authStore';
import { isAdministrator } from '../../../../lib/session/navigationProfile';
import { CanvasBoard } from '../../components/CanvasBoard';
import { CanvasToolbar } from '../../components/CanvasToolbar';
import { messageText } from '../../../../lib/message';
import { MetricsBar } from '../../components/MetricsBar';
import { NodeInspector } from '../../components/NodeInspector';
import { Palette } from '../../components/Palette';
import { PipelineListPanel } from '../../components/PipelineListPanel';
import { SelectionBar } from '../../components/SelectionBar';
import { ShortcutSheet } from '../../components/ShortcutSheet';
import { useCanvasActions } from '../../components/useCanvasActions';
import { useCanvasKeys } from '../../components/useCanvasKeys';
import { useCanvasStore } from '../../components/useCanvasStore';
import { useConnect } from '../../components/useConnect';
import { useDraftSync } from '../../components/useDraftSync';
import { useAutosave } from '../../components/useAutosave';
import { useLiveOverlay } from '../../components/useLiveOverlay';
import { usePipelineData } from '../../components/usePipelineData';
import { EmptyCanvas } from './EmptyCanvas';
import { PipelineDialogs, type DialogKind } from './PipelineDialogs';
import { PipelineNotFoundCard } from './PipelineNotFoundCard';
import { ReadRetryNotice } from './ReadRetryNotice';
import { TemplateBanner } from './TemplateBanner';
import { usePageEntry } from './usePageEntry';
import { YamlPanel } from './YamlPanel';

function RefusalBanner(): ReactElement | null {
  const { t } = useTranslation();
  const refusal = useCanvasStore((s) => s.refusal);
  useEffect(() => {
    if (!refusal) return undefined;
    const timer = setTimeout(() => useCanvasStore.getState().setRefusal(null), 3000);
    return () => clearTimeout(timer);
  }, [refusal]);
  if (!refusal) return null;
  return (
    <div
      role="alert"
      className="absolute bottom-14 left-1/2 z-10 -translate-x-1/2 rounded bg-rose-900/95 px-3 py-1.5 text-sm text-rose-100"
    >
      {messageText(t, refusal)}
    </div>
  );
}

function PipelineCanvasPage(): ReactElement {
  const user = useAuthStore((s) => s.user);
  const scope = user?.activeOrg?.id ?? 'default';
  const [params] = useSearchParams();
  const advanced =
    ['1', 'true'].includes(params.get('advanced') ?? '') && isAdministrator(user?.roles);
  const data = usePipelineData();
  const draft = useDraftSync();
  const actions = useCanvasActions({
    scope,
    pipelines: data.pipelines,
    refresh: data.refresh,
    dropDraft: draft.drop,
  });
  const [dialog, setDialog] = useState<DialogKind>(null);
  const [sheet, setSheet] = useState(false);
  // Below 1024 px the sidebar starts closed and opens over the canvas.
  const [sidebar, setSidebar] = useState(false);
  const { t } = useTranslation();
  const [deploying, setDeploying] = useState(false);
  const [round, setRound] = useState(0);
  const loadedId = useCanvasStore((s) => s.loadedPipelineId);
  const onOfferNew = useCallback(() => setDialog('new'), []);
  const name = useCanvasStore((s) => s.name);
  const entry = usePageEntry({
    loaded: data.loaded,
    pipelines: data.pipelines,
    loadPipeline: actions.loadPipeline,
    restoreAutosave: actions.restoreAutosave,
    onOfferNew,
    agents: data.agents,
  });
  useAutosave(scope, entry.settled, draft.schedule);
  const reporting = useLiveOverlay(loadedId);
  const connect = useConnect(data.agents, () => void data.refresh());
  const toggleSheet = useCallback(() => setSheet((s) => !s), []);
  useCanvasKeys({ onSave: actions.save, onToggleShortcuts: toggleSheet });

  const onDeploy = async (): Promise<void> => {
    setDeploying(true);
    await actions.deploy();
    setDeploying(false);
    setRound((r) => r + 1);
  };
  if (entry.missingId) return <PipelineNotFoundCard id={entry.missingId} />;
  return (
    <div className="relative flex h-full min-h-[600px] w-full">
      <button
        type="button"
        onClick={() => setSidebar((open) => !open)}
        aria-expanded={sidebar}
        className="absolute bottom-3 left-3 z-30 rounded bg-slate-800 px-2 py-1 text-xs text-slate-100 lg:hidden"
      >
        {t('canvas.palette.title', 'Components')}
      </button>
      <aside
        className={`flex w-64 shrink-0 flex-col overflow-y-auto border-r border-slate-800 bg-slate-950 max-lg:absolute max-lg:inset-y-0 max-lg:left-0 max-lg:z-20 max-lg:shadow-2xl ${sidebar ? '' : 'max-lg:hidden'}`}
      >
        <Palette agents={data.agents} />
        <PipelineListPanel
          pipelines={data.pipelines}
          activeName={name}
          onLoad={(id) => void actions.loadPipeline(id)}
          onExport={(p) => void actions.exportStored(p)}
          onDelete={(p) => void actions.deletePipeline(p)}
        />
        {advanced ? <YamlPanel pipelines={data.pipelines} onImported={data.refresh} /> : null}
      </aside>
      <div className="flex min-w-0 flex-1 flex-col">
        <CanvasToolbar
          previewRound={round}
          deploying={deploying}
          actions={{
            onNew: () => setDialog('new'),
            onEditDetails: () => setDialog('rename'),
            onLoad: () => setDialog('load'),
            onSave: actions.save,
            onExport: () => void actions.exportCanvas(),
            onDeploy: () => void onDeploy(),
            onAllPipelines: () => useCanvasStore.getState().unload(),
          }}
        />
        <ReadRetryNotice failure={data.failure} onRetry={data.retryNow} />
        <TemplateBanner />
        <div className="flex min-h-0 flex-1">
          <div className="relative min-w-0 flex-1">
            <CanvasBoard
              agents={data.agents}
              onConnect={connect}
              emptyState={
                data.loading ? null : <EmptyCanvas firstRun={data.pipelines.length === 0} />
              }
            />
            <SelectionBar onClearAll={actions.clearAll} />
            <MetricsBar reportingEdges={reporting} />
            <RefusalBanner />
          </div>
          <NodeInspector agents={data.agents} />
        </div>
      </div>
      <PipelineDialogs
        kind={dialog}
        onClose={() => setDialog(null)}
        data={data}
        actions={actions}
        scope={scope}
      />
      {sheet ? <ShortcutSheet onClose={() => setSheet(false)} /> : null}
    </div>
  );
}

export default function PipelinePage(): ReactElement {
  return (
    <ReactFlowProvider>
      <PipelineCanvasPage />
    </ReactFlowProvider>
  );
}
