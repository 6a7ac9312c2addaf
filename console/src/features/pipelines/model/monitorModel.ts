/** The pipeline monitor's joins: agents per pipeline, their topics, active roles and activity. */
import {
  classifyPipelineNode,
  pipelineTopics,
  type MonitorAgent,
  type TopicStat,
} from './pipelineMonitor';
import { ageBetween } from '../../../lib/time';

export interface MonitorPipeline {
  id: string;
  name: string;
  description?: string | null;
  agentIds?: string[] | null;
  topics?: string[] | null;
}

export interface MonitorCard {
  pipeline: MonitorPipeline;
  agents: MonitorAgent[];
  topics: { topic: string; eventCount: number; eventCount24h: number }[];
  events24h: number;
  events: number;
  lastActivity: number | null;
  active: { agents: number; sources: number; sinks: number };
}

export interface MonitorModel {
  cards: MonitorCard[];
  totals: { pipelines: number; agents: number; sources: number; sinks: number; events24h: number };
}

/** Agents come as an array or as an object with `items` or `agents`. */
export function readAgentList(answer: unknown): MonitorAgent[] {
  if (Array.isArray(answer)) return answer as MonitorAgent[];
  const obj = answer as { items?: unknown; agents?: unknown } | null;
  if (Array.isArray(obj?.items)) return obj.items as MonitorAgent[];
  if (Array.isArray(obj?.agents)) return obj.agents as MonitorAgent[];
  return [];
}

function toMs(v: number | string | null | undefined): number | null {
  if (typeof v === 'number') return v;
  if (typeof v === 'string') {
    const n = Date.parse(v);
    return Number.isNaN(n) ? null : n;
  }
  return null;
}

function card(
  p: MonitorPipeline,
  byId: Map<string, MonitorAgent>,
  stats: TopicStat[],
): MonitorCard {
  const agents = (p.agentIds ?? []).flatMap((id) => byId.get(id) ?? []);
  const topicSet = new Set<string>();
  for (const a of agents) {
    if (a.inputTopic) topicSet.add(a.inputTopic);
    if (a.outputTopic) topicSet.add(a.outputTopic);
  }
  for (const t of p.topics ?? []) if (t.trim()) topicSet.add(t);
  const topics = pipelineTopics(topicSet, stats);
  let lastActivity: number | null = null;
  for (const s of stats) {
    if (!topicSet.has(s.topic)) continue;
    const at = toMs(s.lastEventAt);
    if (at !== null && (lastActivity === null || at > lastActivity)) lastActivity = at;
  }
  const produced = new Set(agents.flatMap((a) => (a.outputTopic ? [a.outputTopic] : [])));
  const consumed = new Set(agents.flatMap((a) => (a.inputTopic ? [a.inputTopic] : [])));
  const active = { agents: 0, sources: 0, sinks: 0 };
  for (const a of agents) {
    if ((a.status ?? '').toLowerCase() !== 'running') continue;
    const role = classifyPipelineNode(a, produced, consumed);
    if (role === 'source') active.sources += 1;
    else if (role === 'sink') active.sinks += 1;
    else active.agents += 1;
  }
  return {
    pipeline: p,
    agents,
    topics,
    events24h: topics.reduce((sum, t) => sum + t.eventCount24h, 0),
    events: topics.reduce((sum, t) => sum + t.eventCount, 0),
    lastActivity,
    active,
  };
}

export function buildMonitorModel(
  pipelines: readonly MonitorPipeline[],
  agents: readonly MonitorAgent[],
  stats: readonly TopicStat[],
  graphNodes: readonly { id: string; type?: string }[],
): MonitorModel {
  const nodeTypes = new Map(graphNodes.map((n) => [n.id, n.type]));
  const byId = new Map(
    agents.map((a) => [a.id, { ...a, nodeType: nodeTypes.get(a.id) ?? a.nodeType }]),
  );
  const cards = pipelines
    .map((p) => card(p, byId, [...stats]))
    .sort((a, b) => (b.lastActivity ?? -Infinity) - (a.lastActivity ?? -Infinity));
  const totals = { pipelines: cards.length, agents: 0, sources: 0, sinks: 0, events24h: 0 };
  for (const c of cards) {
    totals.agents += c.active.agents;
    totals.sources += c.active.sources;
    totals.sinks += c.active.sinks;
    totals.events24h += c.events24h;
  }
  return { cards, totals };
}

/** Topics longer than 24 characters: an ellipsis, a blank and the last 20 characters. */
export function shortTopic(topic: string): string {
  return topic.length > 24 ? `… ${topic.slice(-20)}` : topic;
}

type Translate = (key: string, text: string, values?: Record<string, unknown>) => string;

export function relativeTime(at: number | null, now: number, t: Translate): string {
  if (at === null) return t('monitor.never', 'never');
  const { unit, count } = ageBetween(at, now);
  if (unit === 'seconds' && count < 5) return t('monitor.justNow', 'just now');
  if (unit === 'seconds') return t('monitor.secondsAgo', '{{count}}s ago', { count });
  if (unit === 'minutes') return t('monitor.minutesAgo', '{{count}}m ago', { count });
  if (unit === 'hours') return t('monitor.hoursAgo', '{{count}}h ago', { count });
  return t('monitor.daysAgo', '{{count}}d ago', { count });
}
