import { fetchGraph } from '../../agents/api/agents';
import { fetchPipeline } from '../../pipelines/api/pipelines';
import { agentSubgraph, fromServerGraph } from '../model/serverConversion';
import type { CanvasGraph } from '../model/types';
import type { PipelineRecord } from '../../pipelines/api/pipelines';

export interface LoadedPipeline {
  graph: CanvasGraph;
  name: string;
  description: string;
}

function agentIdsOf(pipeline: PipelineRecord, entry: PipelineRecord | undefined): string[] {
  const ids = (pipeline.agents ?? []).flatMap((a) => (a.id ? [a.id] : []));
  return [...ids, ...(entry?.agentIds ?? []), ...(pipeline.agentIds ?? [])];
}

/** A stored pipeline as canvas content; one stored without nodes takes its agents from the graph. */
export async function fetchPipelineGraph(
  id: string,
  entry?: PipelineRecord,
): Promise<LoadedPipeline> {
  const pipeline = await fetchPipeline(id);
  const name = pipeline?.name || entry?.name || 'Pipeline';
  const description = pipeline?.description ?? entry?.description ?? '';
  if (pipeline && Array.isArray(pipeline.nodes) && pipeline.nodes.length > 0) {
    return { graph: fromServerGraph(pipeline.nodes, pipeline.edges ?? []), name, description };
  }
  const whole = await fetchGraph();
  const sub = agentSubgraph(whole ?? {}, agentIdsOf(pipeline ?? { id, name: '' }, entry));
  return { graph: fromServerGraph(sub.nodes, sub.edges), name, description };
}
