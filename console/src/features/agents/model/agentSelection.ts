import type { Agent } from './agentRecord';

// Row selection on the agents list and which selected agents a bulk action touches.

export type HeaderCheck = 'none' | 'some' | 'all';

export function headerCheck(selected: ReadonlySet<string>, rowIds: readonly string[]): HeaderCheck {
  const count = rowIds.filter((id) => selected.has(id)).length;
  if (count === 0) return 'none';
  return count === rowIds.length ? 'all' : 'some';
}

/** The header checkbox: every row selected clears them, anything less selects them all. */
export function toggleAll(selected: ReadonlySet<string>, rowIds: readonly string[]): Set<string> {
  const next = new Set(selected);
  if (headerCheck(selected, rowIds) === 'all') rowIds.forEach((id) => next.delete(id));
  else rowIds.forEach((id) => next.add(id));
  return next;
}

export function toggleOne(selected: ReadonlySet<string>, id: string): Set<string> {
  const next = new Set(selected);
  if (!next.delete(id)) next.add(id);
  return next;
}

/** Drops ids whose agents left the list; the same set back when nothing vanished. */
export function keepPresent(
  selected: ReadonlySet<string>,
  agents: readonly Agent[],
): ReadonlySet<string> {
  const present = new Set(agents.map((agent) => agent.id));
  const kept = [...selected].filter((id) => present.has(id));
  return kept.length === selected.size ? selected : new Set(kept);
}

export type BulkAction = 'start' | 'stop' | 'delete';

/** Start acts on selected agents that are not running, stop on running ones, delete on all. */
export function bulkTargets(
  agents: readonly Agent[],
  selected: ReadonlySet<string>,
  action: BulkAction,
): string[] {
  return agents
    .filter((agent) => selected.has(agent.id))
    .filter((agent) => {
      if (action === 'start') return agent.status !== 'running';
      if (action === 'stop') return agent.status === 'running';
      return true;
    })
    .map((agent) => agent.id);
}
