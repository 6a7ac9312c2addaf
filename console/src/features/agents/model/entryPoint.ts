import type { Agent } from './agentRecord';
import type { TopicCount } from './agentDetailRecords';

// Where an agent's input comes from when no other agent writes it.

export type EntryPointHint =
  | { kind: 'webhook'; topic: string }
  | { kind: 'entry'; topic: string; total: number; last24h: number }
  | { kind: 'deadEnd'; topic: string };

/**
 * Null when the agent reads nothing or another agent feeds its input. Each topic holds one
 * system marker event, so counts are lowered by one before they mean real traffic.
 */
export function entryPointHint(
  agent: Pick<Agent, 'id' | 'inputTopic'>,
  agents: readonly Pick<Agent, 'id' | 'outputTopic'>[],
  topics: readonly TopicCount[],
  webhookTopics: readonly string[],
): EntryPointHint | null {
  const topic = agent.inputTopic.trim();
  if (topic === '') return null;
  if (agents.some((other) => other.id !== agent.id && other.outputTopic.trim() === topic))
    return null;
  if (webhookTopics.includes(topic)) return { kind: 'webhook', topic };
  const counts = topics.find((entry) => entry.topic === topic);
  const total = Math.max(0, (counts?.eventCount ?? 0) - 1);
  if (total > 0)
    return {
      kind: 'entry',
      topic,
      total,
      last24h: Math.max(0, (counts?.eventCount24h ?? 0) - 1),
    };
  return { kind: 'deadEnd', topic };
}
