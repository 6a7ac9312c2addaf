import { useEffect, useState } from 'react';
import { apiGet } from '../../../lib/http/client';
import { subscribeLiveEvents } from '../../../lib/live/liveChannel';
import {
  decayEdges,
  DECAY_MS,
  isNotFoundMessage,
  mergeMetrics,
  POLL_MS,
  type LiveMetrics,
} from '../model/pipelineLiveMetrics';

const EMPTY: LiveMetrics = { edges: {}, nodes: {} };

/** Polls a pipeline's metrics, merges live stream updates and lets quiet edges go idle. */
export function usePipelineLiveMetrics(pipelineId: string | null | undefined): LiveMetrics {
  const [state, setState] = useState<{ id: string; metrics: LiveMetrics } | null>(null);
  useEffect(() => {
    if (!pipelineId) return undefined;
    // Updates for another pipeline (a previous id) start from nothing.
    const setMetrics = (change: (s: LiveMetrics) => LiveMetrics) =>
      setState((prev) => ({
        id: pipelineId,
        metrics: change(prev?.id === pipelineId ? prev.metrics : EMPTY),
      }));
    let stopped = false;
    const poll = async () => {
      try {
        const answer = await apiGet<{ edges?: unknown; nodes?: unknown }>(
          `/orvex/pipelines/${encodeURIComponent(pipelineId)}/metrics`,
        );
        if (!stopped)
          setMetrics((s) => mergeMetrics(s, answer?.edges, answer?.nodes, Date.now(), false));
      } catch (e) {
        if (isNotFoundMessage(e instanceof Error ? e.message : String(e))) {
          stopped = true;
          clearInterval(pollTimer);
        }
      }
    };
    const pollTimer = setInterval(() => void poll(), POLL_MS);
    void poll();
    const decayTimer = setInterval(() => setMetrics((s) => decayEdges(s, Date.now())), DECAY_MS);
    const unsubscribe = subscribeLiveEvents((message) => {
      if (message.type !== 'events' && message.type !== 'stats') return;
      const data = message.data as { edgeMetrics?: unknown; nodeMetrics?: unknown } | undefined;
      if (!data || (data.edgeMetrics === undefined && data.nodeMetrics === undefined)) return;
      setMetrics((s) => mergeMetrics(s, data.edgeMetrics, data.nodeMetrics, Date.now(), true));
    });
    return () => {
      stopped = true;
      clearInterval(pollTimer);
      clearInterval(decayTimer);
      unsubscribe();
    };
  }, [pipelineId]);
  return state && state.id === pipelineId ? state.metrics : EMPTY;
}
