import { useCallback, useEffect, useRef } from 'react';
import { deleteDraft, saveDraft } from '../../pipelines/api/pipelines';
import type { CanvasEdge, CanvasNode } from '../model/types';

export const DRAFT_DELAY_MS = 1500;
export const NEW_DRAFT_KEY = '__new__';

export interface DraftContent {
  nodes: CanvasNode[];
  edges: CanvasEdge[];
  name: string;
  description: string;
  loadedPipelineId: string | null;
}

export function draftKey(loadedPipelineId: string | null): string {
  return loadedPipelineId ?? NEW_DRAFT_KEY;
}

function send(draft: DraftContent): void {
  void saveDraft({ key: draftKey(draft.loadedPipelineId), ...draft }).catch(() => undefined);
}

/** Keeps only the latest canvas and sends it as the server draft once changes pause. */
export function useDraftSync(): {
  schedule: (draft: DraftContent) => void;
  drop: (key: string) => void;
} {
  const pending = useRef<DraftContent | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const flush = useCallback(() => {
    if (timer.current) clearTimeout(timer.current);
    timer.current = null;
    if (pending.current) send(pending.current);
    pending.current = null;
  }, []);
  const schedule = useCallback(
    (draft: DraftContent) => {
      pending.current = draft;
      if (timer.current) clearTimeout(timer.current);
      timer.current = setTimeout(flush, DRAFT_DELAY_MS);
    },
    [flush],
  );
  const drop = useCallback((key: string) => {
    if (timer.current) clearTimeout(timer.current);
    timer.current = null;
    pending.current = null;
    void deleteDraft(key).catch(() => undefined);
  }, []);
  useEffect(() => {
    window.addEventListener('pagehide', flush);
    window.addEventListener('beforeunload', flush);
    return () => {
      window.removeEventListener('pagehide', flush);
      window.removeEventListener('beforeunload', flush);
      flush();
    };
  }, [flush]);
  return { schedule, drop };
}
