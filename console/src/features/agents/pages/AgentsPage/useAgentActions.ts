import { useCallback, useState } from 'react';
import { useDeleteAgent, useStartAgent, useStopAgent } from '../../api/agentMutations';
import type { Agent } from '../../model/agentRecord';
import { bulkTargets, type BulkAction } from '../../model/agentSelection';

function withId(set: ReadonlySet<string>, id: string, on: boolean): ReadonlySet<string> {
  const next = new Set(set);
  if (on) next.add(id);
  else next.delete(id);
  return next;
}

export interface AgentActions {
  /** Agents whose start or stop is under way. */
  busy: ReadonlySet<string>;
  bulkBusy: boolean;
  startStop: (agent: Agent) => Promise<void>;
  deleteOne: (agent: Agent) => Promise<unknown>;
  bulk: (action: BulkAction, selected: ReadonlySet<string>, done: () => void) => Promise<void>;
}

/**
 * Row and bulk actions. Failures are swallowed: the row simply keeps its state, and a bulk
 * action clears the selection once every request has settled, whatever failed.
 */
export function useAgentActions(agents: readonly Agent[]): AgentActions {
  const start = useStartAgent();
  const stop = useStopAgent();
  const remove = useDeleteAgent();
  const [busy, setBusy] = useState<ReadonlySet<string>>(() => new Set());
  const [bulkBusy, setBulkBusy] = useState(false);

  const startStop = useCallback(
    async (agent: Agent) => {
      setBusy((set) => withId(set, agent.id, true));
      const run = agent.status === 'running' ? stop : start;
      await run.mutateAsync(agent.id).catch(() => undefined);
      setBusy((set) => withId(set, agent.id, false));
    },
    [start, stop],
  );

  const deleteOne = useCallback(
    (agent: Agent) => remove.mutateAsync(agent.id).catch(() => undefined),
    [remove],
  );

  const bulk = useCallback(
    async (action: BulkAction, selected: ReadonlySet<string>, done: () => void) => {
      const run = action === 'start' ? start : action === 'stop' ? stop : remove;
      setBulkBusy(true);
      await Promise.allSettled(
        bulkTargets(agents, selected, action).map((id) => run.mutateAsync(id)),
      );
      setBulkBusy(false);
      done();
    },
    [agents, start, stop, remove],
  );

  return { busy, bulkBusy, startStop, deleteOne, bulk };
}
