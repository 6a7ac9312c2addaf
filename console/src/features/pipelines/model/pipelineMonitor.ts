/** Pure pieces of the pipeline monitor: node roles, topic statistics and number compaction. */

export interface MonitorAgent {
  id: string;
  name?: string;
  status?: string;
  inputTopic?: string | null;
  outputTopic?: string | null;
  engineType?: string | null;
  nodeType?: string | null;
}

export type NodeRole = 'source' | 'sink' | 'agent';

const AGENT_ENGINES = new Set(['rule-based', 'llm', 'mcp', 'streaming']);

/** Source, sink or agent: the graph's type decides, then the engine, then the topic wiring. */
export function classifyPipelineNode(
  agent: MonitorAgent,
  produced: ReadonlySet<string>,
  consumed: ReadonlySet<string>,
): NodeRole {
  if (agent.nodeType === 'source' || agent.nodeType === 'sink') return agent.nodeType;
  if (agent.engineType && AGENT_ENGINES.has(agent.engineType)) return 'agent';
  if (agent.inputTopic && !produced.has(agent.inputTopic)) return 'source';
  if (agent.outputTopic && !consumed.has(agent.outputTopic)) return 'sink';
  return 'agent';
}

export interface TopicStat {
  topic: string;
  eventCount?: number;
  eventCount24h?: number;
  lastEventAt?: number | string | null;
}

/**
 * The pipeline's topics found in the statistics, each count lowered by one (every topic gets a
 * marker event when it is created), busiest in the last 24 hours first.
 */
export function pipelineTopics(
  topics: ReadonlySet<string>,
  stats: readonly TopicStat[],
): Required<Pick<TopicStat, 'topic' | 'eventCount' | 'eventCount24h'>>[] {
  return stats
    .filter((s) => topics.has(s.topic))
    .map((s) => ({
      topic: s.topic,
      eventCount: Math.max(0, (s.eventCount ?? 0) - 1),
      eventCount24h: Math.max(0, (s.eventCount24h ?? 0) - 1),
    }))
    .sort((a, b) => b.eventCount24h - a.eventCount24h);
}

/** 1,234 → "1.2K", 2,500,000 → "2.5M". */
export function compactNumber(n: number): string {
  if (n >= 1_000_000) return `${(n / 1_000_000).toFixed(1)}M`;
  if (n >= 1_000) return `${(n / 1_000).toFixed(1)}K`;
  return String(n);
}
