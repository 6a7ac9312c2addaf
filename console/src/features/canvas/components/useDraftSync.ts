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

/**
 * A draft sent as the page goes away must outlive it (`keepalive`). Browsers refuse a keepalive
 * body over 64 KiB, so a refused one is sent once more as an ordinary request.
 */
function send(draft: DraftContent, leaving: boolean): void {
  const body = { key: draftKey(draft.loadedPipelineId), ...draft };
  void saveDraft(body, { keepalive: leaving })
    .catch(() => (leaving ? saveDraft(body) : undefined))
    .catch(() => undefined);
}

/** Keeps only the latest canvas and sends it as the server draft once changes pause. */
export function useDraftSync(): {
  schedule: (draft: DraftContent) => void;
  drop: (key: string) => void;
} {
  const pending = useRef<DraftContent | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const flush = useCallback((leaving = false) => {
    if (timer.current) clearTimeout(timer.current);
    timer.current = null;
    if (pending.current) send(pending.current, leaving);
    pending.current = null;
  }, []);
  const schedule = useCallback(
    (draft: DraftContent) => {
      pending.current = draft;
      if (timer.current) clearTimeout(timer.current);
      timer.current = setTimeout(() => flush(), DRAFT_DELAY_MS);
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
    const leave = (): void => flush(true);
    // A hidden tab may be discarded without another event, so hiding counts as leaving.
    const hidden = (): void => {
      if (document.visibilityState === 'hidden') flush(true);
    };
    window.addEventListener('pagehide', leave);
    window.addEventListener('beforeunload', leave);
    document.addEventListener('visibilitychange', hidden);
    return () => {
      window.removeEventListener('pagehide', leave);
      window.removeEventListener('beforeunload', leave);
      document.removeEventListener('visibilitychange', hidden);
      flush();
    };
  }, [flush]);
  return { schedule, drop };
}
