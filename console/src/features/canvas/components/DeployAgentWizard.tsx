import { lazy, Suspense, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { Agent } from '../../agents/model/agentRecord';
import { dropCreatedAgent } from '../model/dropNode';
import { focusNodeWhenShown } from './focusNode';
import { useAgentDeploy, type PendingDeploy } from './useAgentDeploy';
import { useCanvasStore } from './useCanvasStore';

// Loaded on demand: the wizard is only needed once a palette agent is dropped.
const AgentWizard = lazy(() =>
  import('../../agents/components/wizard/AgentWizard').then((m) => ({ default: m.AgentWizard })),
);

/** Puts the agent the wizard created on the canvas where its palette item was dropped. */
export function placeCreatedAgent(
  pending: PendingDeploy,
  agent: Agent,
  agents: readonly Agent[],
): void {
  const store = useCanvasStore.getState();
  const graph = dropCreatedAgent(
    { nodes: store.nodes, edges: store.edges },
    agent,
    pending.point,
    pending.ontoId,
    agents,
  );
  if (graph) store.commit(graph);
  focusNodeWhenShown(agent.id);
}

/** "Deploy New Agent": the agent wizard for a dropped palette agent; cancelling adds nothing. */
export function DeployAgentWizard({ agents }: { agents: readonly Agent[] }): ReactElement | null {
  const { t } = useTranslation();
  const pending = useAgentDeploy((s) => s.pending);
  const close = useAgentDeploy((s) => s.close);
  if (!pending) return null;
  return (
    <Suspense fallback={null}>
      <AgentWizard
        open
        title={t('agents.wizard.deployTitle', 'Deploy New Agent')}
        engine={pending.engine}
        navigateOnSave={false}
        onClose={close}
        onSaved={(agent) => placeCreatedAgent(pending, agent, agents)}
      />
    </Suspense>
  );
}
