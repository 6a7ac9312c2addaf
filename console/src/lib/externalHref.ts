// Which link targets leave the console, and which targets from server data are safe to render.

const NEVER_EXTERNAL = ['#', '/', '?'];
const CONTACT_SCHEMES = ['mailto:', 'tel:', 'sms:'];
const SAFE_SCHEMES = new Set(['https:', 'http:', 'mailto:', 'tel:', 'sms:']);

export function isExternalHref(href: string, pageOrigin: string = window.location.origin): boolean {
  if (href === '' || NEVER_EXTERNAL.some((prefix) => href.startsWith(prefix))) return false;
  const lower = href.toLowerCase();
  if (CONTACT_SCHEMES.some((scheme) => lower.startsWith(scheme))) return true;
  if (!lower.startsWith('http://') && !lower.startsWith('https://')) return false;
  try {
    return new URL(href).origin !== pageOrigin;
  } catch {
    return false;
  }
}

function hasControlCharacter(text: string): boolean {
  for (let i = 0; i < text.length; i += 1) {
    const code = text.charCodeAt(i);
    if (code <= 31 || code === 127) return true;
  }
  return false;
}

/** The target when it is safe to put in an href, else undefined. */
export function safeExternalHref(target: string | null | undefined): string | undefined {
  if (target === null || target === undefined || target.trim() === '') return undefined;
  if (NEVER_EXTERNAL.some((prefix) => target.startsWith(prefix))) return target;
  if (hasControlCharacter(target)) return undefined;
  try {
    return SAFE_SCHEMES.has(new URL(target).protocol) ? target : undefined;
  } catch {
    return undefined;
  }
}
