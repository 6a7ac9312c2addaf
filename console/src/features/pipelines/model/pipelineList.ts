import type { PipelineRecord } from '../api/pipelines';
import { normalizeLifecycleState } from './lifecycleStates';

export const PAGE_STEP = 50;

/** The first 8 characters of the id, lower-cased. */
export function shortId(id: string): string {
  return id.slice(0, 8).toLowerCase();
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
