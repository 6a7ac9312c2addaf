export interface PageLocation {
  protocol: string;
  hostname: string;
  host: string;
  port: string;
}

function sidePort(port: string): number {
  if (port === '3000') return 9090;
  const parsed = Number.parseInt(port, 10);
  return Number.isNaN(parsed) ? 9090 : parsed;
}

/** Socket addresses to try, in order: the neighbouring port first, then the page's own. */
export function socketCandidates(location: PageLocation, token: string): string[] {
  const scheme = location.protocol === 'https:' ? 'wss:' : 'ws:';
  const query = `?token=${encodeURIComponent(token)}`;
  const candidates: string[] = [];
  if (location.port !== '' && location.port !== '80' && location.port !== '443') {
    candidates.push(`${scheme}//${location.hostname}:${sidePort(location.port) + 1}/ws${query}`);
  }
  candidates.push(`${scheme}//${location.host}/ws${query}`);
  return candidates;
}
