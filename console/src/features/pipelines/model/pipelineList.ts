import { normalizeLifecycleState } from '../model/lifecycleStates';

export interface PipelineAgent {
  id?: string;
  name?: string;
  engineType?: string;
  status?: string;
}

export interface PipelineRecord {
  id: string;
  name: string;
  description?: string | null;
  lifecycleState?: string | null;
  lastFailureReason?: string | null;
  createdAt?: string | null;
  lastStateChangedAt?: string | null;
  agents?: PipelineAgent[] | null;
  agentIds?: string[] | null;
  topics?: string[] | null;
  nodes?: unknown[] | null;
  edges?: unknown[] | null;
}

export const PAGE_STEP = 50;

/** The first 8 characters of the id, lower-cased. */
export function shortId(id: string): string {
  return id.slice(0, 8).toLowerCase();
}

/** The list answer is an array, or an object whose `pipelines` is the array. */
export function readPipelineList(answer: unknown): PipelineRecord[] {
  const list = Array.isArray(answer)
    ? answer
    : (answer as { pipelines?: unknown } | null)?.pipelines;
  return Array.isArray(list) ? (list as PipelineRecord[]) : [];
}

export function filterPipelines(
  pipelines: readonly PipelineRecord[],
  stateFilter: string | null,
  text: string,
): PipelineRecord[] {
  const query = text.trim().toLowerCase();
  return pipelines.filter((p) => {
    const state = normalizeLifecycleState(p.lifecycleState) ?? 'draft';
    if (stateFilter !== null && state !== stateFilter) return false;
    if (query === '') return true;
    const id = String(p.id ?? '');
    return (
      String(p.name ?? '')
        .toLowerCase()
        .includes(query) ||
      shortId(id).startsWith(query) ||
      id.toLowerCase().includes(query)
    );
  });
}
