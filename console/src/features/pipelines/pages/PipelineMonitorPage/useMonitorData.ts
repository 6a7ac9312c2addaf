import { useCallback, useEffect, useRef, useState } from 'react';
import { apiGet } from '../../../../lib/http/client';
import { readPipelineList } from '../../components/pipelineRecord';
import { buildMonitorModel, readAgentList, type MonitorModel } from '../../model/monitorModel';
import type { TopicStat } from '../../model/pipelineMonitor';
import { useToastStore } from '../../../../shared/toast/useToastStore';

const REFRESH_MS = 8000;

async function loadModel(): Promise<MonitorModel> {
  const [pipelines, agents, events, graph] = await Promise.all([
    apiGet<unknown>('/orvex/pipelines'),
    apiGet<unknown>('/orvex/agents'),
    apiGet<{ topics?: TopicStat[] } | null>('/orvex/events'),
    apiGet<{ nodes?: { id: string; type?: string }[] } | null>('/orvex/graph').catch(() => null),
  ]);
  const stats = Array.isArray(events?.topics) ? events.topics : [];
  const nodes = Array.isArray(graph?.nodes) ? graph.nodes : [];
  return buildMonitorModel(readPipelineList(pipelines), readAgentList(agents), stats, nodes);
}

/** Loads at once and every 8 s; a failed refresh toasts and keeps what is on screen. */
export function useMonitorData(): {
  model: MonitorModel | null;
  updatedAt: number | null;
  loading: boolean;
  refresh: () => void;
} {
  const [model, setModel] = useState<MonitorModel | null>(null);
  const [updatedAt, setUpdatedAt] = useState<number | null>(null);
  const [loading, setLoading] = useState(true);
  const alive = useRef(true);
  const show = useToastStore((s) => s.show);

  const load = useCallback((): void => {
    loadModel()
      .then((m) => {
        if (!alive.current) return;
        setModel(m);
        setUpdatedAt(Date.now());
      })
      .catch((e: unknown) => {
        if (alive.current) show(e instanceof Error ? e.message : String(e), 'error');
      })
      .finally(() => {
        if (alive.current) setLoading(false);
      });
  }, [show]);

  const refresh = useCallback((): void => {
    setLoading(true);
    load();
  }, [load]);

  useEffect(() => {
    alive.current = true;
    load();
    const timer = window.setInterval(load, REFRESH_MS);
    return () => {
      alive.current = false;
      window.clearInterval(timer);
    };
  }, [load]);

  return { model, updatedAt, loading, refresh };
}
