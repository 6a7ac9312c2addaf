// The hidden pipeline marker in a reply and the card drawn from it.
const MARKER = /<!--\s*pipeline:([0-9a-fA-F-]{8,})\s*-->/;

export interface PipelineCard {
  pipelineId: string;
  name: string;
  agents: { name: string; engine: string }[];
}

export function stripMarker(content: string): string {
  return content.replace(new RegExp(MARKER.source, 'g'), '').trimEnd();
}

export function pipelineCard(content: string): PipelineCard | null {
  const match = MARKER.exec(content);
  if (match === null) return null;
  const name = /\*\*([^*]+)\*\*\s+is ready/.exec(content)?.[1] ?? 'Pipeline';
  const agents = [...content.matchAll(/\*\*([^*]+)\*\*\s*\(([^)]+)\)/g)].map((m) => ({
    name: m[1] ?? '',
    engine: m[2] ?? '',
  }));
  return { pipelineId: match[1] ?? '', name, agents };
}

/** "{title slug, at most 64 characters, else landing-page}.html" for a downloaded page. */
export function htmlFileName(html: string): string {
  const title = /<title[^>]*>([^<]*)<\/title>/i.exec(html)?.[1] ?? '';
  const slug = title
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '')
    .slice(0, 64)
    .replace(/-+$/, '');
  return `${slug || 'landing-page'}.html`;
}

export function isHtmlDocument(code: string): boolean {
  const start = code.trimStart().toLowerCase();
  return start.startsWith('<!doctype html') || start.startsWith('<html');
}

/** Image URLs of an "orvex-variants" block: a JSON list, or an object with `urls`. */
export function readVariants(
  code: string,
): { urls: string[]; title: string; selectedIndex: number } | null {
  let value: unknown;
  try {
    value = JSON.parse(code);
  } catch {
    return null;
  }
  const record = value as Record<string, unknown> | null;
  const list = Array.isArray(value) ? value : Array.isArray(record?.urls) ? record.urls : null;
  if (list === null) return null;
  const urls = list.filter((u): u is string => typeof u === 'string');
  const selected = typeof record?.selectedIndex === 'number' ? record.selectedIndex : 0;
  return {
    urls,
    title: typeof record?.title === 'string' ? record.title : '',
    selectedIndex: selected,
  };
}
