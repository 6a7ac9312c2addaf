export interface PageLocation {
  protocol: string;
  host: string;
}

/**
 * The one socket address: the page's own origin. A socket cannot send a bearer header, so the
 * token rides in the query, and only ever to the origin that served the console.
 */
export function socketAddress(location: PageLocation, token: string): string {
  const scheme = location.protocol === 'https:' ? 'wss:' : 'ws:';
  return `${scheme}//${location.host}/ws?token=${encodeURIComponent(token)}`;
}
