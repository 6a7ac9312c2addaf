import { test as base, expect, type Page } from '@playwright/test';
import { AxeWatch, describeFindings } from './axe';
import { StandInServer } from './standInServer';

export interface Session {
  accessToken: string;
  refreshToken: string;
  userId: string;
  username: string;
  roles: string[];
  activeOrg: { id: string; name: string } | null;
  organizations: { id: string; name: string }[];
}

export const test = base.extend<{ orvex: StandInServer; axe: AxeWatch; serverArgs: string[] }>({
  // Extra stand-in server arguments for a spec: test.use({ serverArgs: [...] }).
  serverArgs: [[], { option: true }],
  // Every page a test visits is checked with axe; serious or critical violations fail the test.
  // It needs the server so that the last check runs while the server still answers.
  axe: [
    async ({ page, orvex: _orvex }, use, testInfo) => {
      const watch = new AxeWatch(page);
      await use(watch);
      if (testInfo.status !== testInfo.expectedStatus) return;
      const findings = await watch.finish();
      if (findings.length === 0) return;
      await testInfo.attach('axe-violations', {
        body: JSON.stringify(findings, null, 2),
        contentType: 'application/json',
      });
      throw new Error(describeFindings(findings));
    },
    { auto: true },
  ],
  orvex: async ({ serverArgs }, use) => {
    const server = new StandInServer(serverArgs);
    try {
      await server.start();
      await use(server);
    } finally {
      await server.dispose();
    }
  },
});

export { expect };

/** Creates the first administrator through the server's API. */
export async function registerAdmin(server: StandInServer): Promise<Session> {
  const response = await fetch(`${server.url}/api/auth/register`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ username: 'ada', password: 'correct-horse-9', organizationName: 'Lab' }),
  });
  expect(response.status).toBe(200);
  return (await response.json()) as Session;
}

/** Calls the server's API as the signed-in user; any failure fails the test. */
export async function api<T>(
  url: string,
  session: Session,
  method: string,
  path: string,
  body?: unknown,
): Promise<T> {
  const response = await fetch(`${url}/api/orvex${path}`, {
    method,
    headers: { Authorization: `Bearer ${session.accessToken}`, 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  expect(response.ok, `${method} ${path} → ${response.status}`).toBe(true);
  return (await response.json()) as T;
}

/**
 * Leaves the session in storage the way the console keeps it, before any page script runs. A
 * returning user has answered the first-launch dialog already; pass `welcomed: false` to see it.
 */
export async function storeSession(
  page: Page,
  session: Session,
  roles = session.roles,
  { welcomed = true }: { welcomed?: boolean } = {},
): Promise<void> {
  const stored = {
    state: {
      token: session.accessToken,
      refresh: session.refreshToken ?? null,
      user: {
        id: String(session.userId),
        username: session.username,
        roles,
        activeOrg: session.activeOrg ?? null,
        organizations: session.organizations ?? [],
      },
    },
    version: 0,
  };
  await page.addInitScript(
    ({ value, welcomed }) => {
      window.localStorage.setItem('orvex-auth', value);
      window.localStorage.setItem('orvex-locale', 'en');
      if (welcomed && window.localStorage.getItem('orvex.onboarding.v1') === null) {
        const record = { firstSeenAt: new Date().toISOString(), tasks: { welcomed: true } };
        window.localStorage.setItem('orvex.onboarding.v1', JSON.stringify(record));
      }
    },
    { value: JSON.stringify(stored), welcomed },
  );
}
