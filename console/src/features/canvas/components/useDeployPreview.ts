import { useEffect, useState } from 'react';
import { apiGet } from '../../../lib/http/client';
import type { PipelineGraph } from '../../pipelines/model/pipelineDiff';

interface Versions {
  versions?: { version?: number; deployed?: boolean }[];
  deployedVersion?: number | null;
}

export interface LiveVersion {
  version: number;
  graph: PipelineGraph;
}

/** The deployed version of a pipeline and its graph; null hides the preview. */
export function useLiveVersion(pipelineId: string | null, round: number): LiveVersion | null {
  const [live, setLive] = useState<{ id: string; value: LiveVersion | null } | null>(null);
  useEffect(() => {
    if (!pipelineId) return undefined;
    let alive = true;
    const read = async (): Promise<void> => {
      try {
        const base = `/orvex/pipelines/${encodeURIComponent(pipelineId)}/versions`;
        const answer = await apiGet<Versions>(base);
        const version =
          (typeof answer?.deployedVersion === 'number' ? answer.deployedVersion : null) ??
          answer?.versions?.find((v) => v.deployed)?.version ??
          null;
        if (version === null || !answer?.versions?.length) throw new Error('no live version');
        const one = await apiGet<{ graph?: PipelineGraph }>(`${base}/${version}`);
        if (alive) setLive({ id: pipelineId, value: { version, graph: one?.graph ?? {} } });
      } catch {
        if (alive) setLive({ id: pipelineId, value: null });
      }
    };
    void read();
    return () => {
      alive = false;
    };
  }, [pipelineId, round]);
  return live && live.id === pipelineId ? live.value : null;
}
