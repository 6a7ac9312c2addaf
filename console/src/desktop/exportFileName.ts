// Export file names: a slug of the name, the UTC date and the extension.

const MAX_SLUG = 80;

export function exportFileName(name: string, extension = 'json', now: Date = new Date()): string {
  const slug =
    name
      .toLowerCase()
      .replace(/[^a-z0-9_-]+/g, '-')
      .replace(/^-+|-+$/g, '')
      .slice(0, MAX_SLUG) || 'pipeline';
  return `${slug}-${now.toISOString().slice(0, 10)}.${extension}`;
}
