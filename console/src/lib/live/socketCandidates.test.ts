// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { socketCandidates } from './socketCandidates';

function at(url: string): { protocol: string; hostname: string; host: string; port: string } {
  const { protocol, hostname, host, port } = new URL(url);
  return { protocol, hostname, host, port };
}

describe('socket candidates', () => {
  it.each([
    [
      'http://127.0.0.1:9090/agents',
      ['ws://127.0.0.1:9091/ws?token=t%2B1', 'ws://127.0.0.1:9090/ws?token=t%2B1'],
    ],
    [
      'http://localhost:3000/',
      ['ws://localhost:9091/ws?token=t%2B1', 'ws://localhost:3000/ws?token=t%2B1'],
    ],
    ['http://example.test/', ['ws://example.test/ws?token=t%2B1']],
    ['http://example.test:80/', ['ws://example.test/ws?token=t%2B1']],
    ['https://example.test/', ['wss://example.test/ws?token=t%2B1']],
    [
      'https://example.test:8443/',
      ['wss://example.test:8444/ws?token=t%2B1', 'wss://example.test:8443/ws?token=t%2B1'],
    ],
  ])('%s', (page, expected) => {
    expect(socketCandidates(at(page), 't+1')).toEqual(expected);
  });
});
