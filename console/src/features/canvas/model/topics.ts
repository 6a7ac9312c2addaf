/** Topic names derived from node labels, and their short display form. */

export function slug(text: string): string {
  return text
    .toLowerCase()
    .trim()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '');
}

export function defaultEdgeTopic(sourceLabel: string, targetLabel: string): string {
  return `orvex.${slug(sourceLabel)}.to.${slug(targetLabel)}`;
}

export function topicDisplayName(topic: string): string {
  const pair = /^orvex\.(.+)\.to\.(.+)$/.exec(topic);
  if (pair) return `${pair[1]!.replace(/-/g, ' ')} → ${pair[2]!.replace(/-/g, ' ')}`;
  return topic.replace(/^orvex\./, '').replace(/-/g, ' ');
}

/** A trimmed, non-empty string, else null. */
export function explicitTopic(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  const trimmed = value.trim();
  return trimmed === '' ? null : trimmed;
}
