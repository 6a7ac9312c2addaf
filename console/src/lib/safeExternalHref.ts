const ALLOWED_PROTOCOLS = new Set(['http:', 'https:', 'mailto:', 'tel:', 'sms:']);

/**
 * A link text that is safe to put in an href: in-app paths pass unchanged, outside links only
 * with a harmless protocol. Undefined means "do not link".
 */
export function safeExternalHref(link: string | null | undefined): string | undefined {
  if (link === null || link === undefined || link.trim() === '') return undefined;
  if (link.startsWith('/') || link.startsWith('#') || link.startsWith('?')) return link;
  // eslint-disable-next-line no-control-regex
  if (/[\u0000-\u001f\u007f]/.test(link)) return undefined;
  try {
    const url = new URL(link);
    return ALLOWED_PROTOCOLS.has(url.protocol) ? link : undefined;
  } catch {
    return undefined;
  }
}
