import { useCallback } from 'react';
import { useTranslation } from 'react-i18next';
import { updateAgent } from '../../agents/api/agents';
import { rebindsForEdge } from '../model/agentRebind';
import { outputTopicOf } from '../model/connectionRules';
import type { Agent } from '../../agents/model/agentRecord';
import { showToast } from '../../../shared/toast/useToastStore';
import { useCanvasStore } from './useCanvasStore';

/** Draws an edge under the connection rules and rebinds the server agents it joins. */
export function useConnect(
  agents: readonly Agent[],
  onAgentsChanged: () => void,
): (source: string, target: string) => void {
  const { t } = useTranslation();
  return useCallback(
    (sourceId: string, targetId: string) => {
      const store = useCanvasStore.getState();
      const source = store.nodes.find((n) => n.id === sourceId);
      const target = store.nodes.find((n) => n.id === targetId);
      const before = source ? outputTopicOf(source, agents) : null;
      const edge = store.connect(sourceId, targetId, agents);
      if (!edge || !source || !target) return;
      const plan = rebindsForEdge(source, target, edge.data?.topic ?? '', before, agents);
      if (plan.length === 0) return;
      void Promise.all(
        plan.map(async (r) => {
          try {
            await updateAgent(r.agent.id, r.body);
          } catch (e) {
            const message = e instanceof Error ? e.message : String(e);
            const values = { agent: r.agent.name, topic: r.topic, message };
            showToast(
              r.side === 'input'
                ? t(
                    'canvas.connect.rebindFailed',
                    'Could not rebind {{agent}} to topic {{topic}}: {{message}}',
                    values,
                  )
                : t(
                    'canvas.connect.outputFailed',
                    'Could not set {{agent}} output to {{topic}}: {{message}}',
                    values,
                  ),
              'error',
            );
          }
        }),
      ).then(onAgentsChanged);
    },
    [agents, onAgentsChanged, t],
  );
}
