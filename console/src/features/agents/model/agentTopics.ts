/** How the wizard turns its data source into the agent's input and output topics. */

export type DataSourceMode = 'attachments' | 'new' | 'existing';

export interface KnownTopic {
  topic: string;
  eventCount: number;
}

/** Lower-cased, runs of anything but a–z and 0–9 turned into "-", no "-" at either end. */
export function slugify(text: string): string {
  return text
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '');
}

/**
 * The topics of the server's events answer worth offering: named, not internal ("__" prefix),
 * busiest first.
 */
export function readKnownTopics(answer: unknown): KnownTopic[] {
  const list = (answer as { topics?: unknown } | null)?.topics;
  if (!Array.isArray(list)) return [];
  const out: KnownTopic[] = [];
  for (const raw of list) {
    const entry = (raw ?? {}) as Record<string, unknown>;
    const topic = typeof entry.topic === 'string' ? entry.topic : '';
    if (topic === '' || topic.startsWith('__')) continue;
    const count = entry.eventCount;
    out.push({
      topic,
      eventCount: typeof count === 'number' && Number.isFinite(count) ? count : 0,
    });
  }
  return out.sort((a, b) => b.eventCount - a.eventCount);
}

export interface TopicInput {
  name: string;
  dataSource: string;
  mode: DataSourceMode;
  isSink: boolean;
  knownTopics: readonly KnownTopic[];
  /** Editing keeps the stored input topic as it is. */
  editing?: boolean;
}

export function inputTopicOf(input: TopicInput): string {
  const source = input.dataSource;
  if (input.mode === 'existing' || input.editing) return source;
  if (input.knownTopics.some((k) => k.topic === source)) return source;
  return slugify(source) || slugify(input.name);
}

/** Input and output topic; a sink agent has no output topic. */
export function deriveTopics(input: TopicInput): { inputTopic: string; outputTopic: string } {
  const inputTopic = inputTopicOf(input);
  return { inputTopic, outputTopic: input.isSink ? '' : `${inputTopic}-output` };
}
