// "orvex://" addresses the shell may hand over, as console paths.

const SCHEME = 'orvex://';

/** The console path for a deep link, or null for a payload of unknown shape. */
export function deepLinkPath(payload: unknown): string | null {
  if (typeof payload !== 'string' || !payload.startsWith(SCHEME)) return null;
  let rest = payload.slice(SCHEME.length);
  if (rest.endsWith('/')) rest = rest.slice(0, -1);
  const [head, ...tail] = rest.split('/');
  const target = tail.join('/');
  if (head === 'templates' && target !== '')
    return `/pipelines/templates?templateId=${encodeURIComponent(target)}&autoDeploy=1`;
  if (head === 'agents') return `/agents/${encodeURIComponent(target)}`;
  if (head === 'help') return `/help/${encodeURIComponent(target)}`;
  return null;
}

export function followDeepLink(payload: unknown, navigate: (path: string) => void): void {
  const path = deepLinkPath(payload);
  if (path === null) {
    console.warn('[deep-link] unknown URL shape:', payload);
    return;
  }
  navigate(path);
}
