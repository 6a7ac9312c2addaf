import { useEffect, useState } from 'react';
import { subscribeLiveEvents } from '../../../lib/live/liveChannel';
import { usePipelineMetricsQuery } from '../api/pipelineQueries';
import {
  decayEdges,
  DECAY_MS,
  mergeMetrics,
  metricsForPipeline,
  type LiveMetrics,
} from '../model/pipelineLiveMetrics';

const EMPTY: LiveMetrics = { edges: {}, nodes: {} };

/** Polls a pipeline's metrics, merges live stream updates and lets quiet edges go idle. */
export function usePipelineLiveMetrics(pipelineId: string | null | undefined): LiveMetrics {
  const [state, setState] = useState<{ id: string; metrics: LiveMetrics } | null>(null);
  const { data, dataUpdatedAt } = usePipelineMetricsQuery(pipelineId);
  // Each polled answer is merged once, when it arrives.
  const [mergedAt, setMergedAt] = useState(0);
  if (pipelineId && data && dataUpdatedAt !== 0 && dataUpdatedAt !== mergedAt) {
    setMergedAt(dataUpdatedAt);
    setState((prev) => ({
      id: pipelineId,
      metrics: mergeMetrics(
        prev?.id === pipelineId ? prev.metrics : EMPTY,
        data.edges,
        data.nodes,
        dataUpdatedAt,
        false,
      ),
    }));
  }

  useEffect(() => {
    if (!pipelineId) return undefined;
    // Updates for another pipeline (a previous id) start from nothing.
    const setMetrics = (change: (s: LiveMetrics) => LiveMetrics) =>
      setState((prev) => ({
        id: pipelineId,
        metrics: change(prev?.id === pipelineId ? prev.metrics : EMPTY),
      }));
    const decayTimer = setInterval(() => setMetrics((s) => decayEdges(s, Date.now())), DECAY_MS);
    const unsubscribe = subscribeLiveEvents((message) => {
      const payload = metricsForPipeline(message, pipelineId);
      if (payload === null) return;
      setMetrics((s) =>
        mergeMetrics(s, payload.edgeMetrics, payload.nodeMetrics, Date.now(), true),
      );
    });
    return () => {
      clearInterval(decayTimer);
      unsubscribe();
    };
  }, [pipelineId]);
  return state && state.id === pipelineId ? state.metrics : EMPTY;
}
