// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { socketAddress } from './socketAddress';

describe('socket address', () => {
  it.each([
    ['http://127.0.0.1:9090/agents', 'ws://127.0.0.1:9090/ws?token=t%2B1'],
    ['http://localhost:3000/', 'ws://localhost:3000/ws?token=t%2B1'],
    ['http://example.test/', 'ws://example.test/ws?token=t%2B1'],
    ['http://example.test:80/', 'ws://example.test/ws?token=t%2B1'],
    ['https://example.test/', 'wss://example.test/ws?token=t%2B1'],
    ['https://example.test:8443/', 'wss://example.test:8443/ws?token=t%2B1'],
    ['http://[::1]:7000/x', 'ws://[::1]:7000/ws?token=t%2B1'],
  ])('%s connects to its own origin only', (page, expected) => {
    const location = new URL(page);
    const address = socketAddress(location, 't+1');
    expect(address).toBe(expected);
    expect(new URL(address).host).toBe(location.host);
  });
});
