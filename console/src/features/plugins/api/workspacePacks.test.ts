import { http, HttpResponse } from 'msw';
import { describe, expect, it } from 'vitest';
import { server } from '../../../testing/server';
import {
  activatePack,
  installPack,
  installRows,
  installRowStatus,
  isNotFound,
  listCustomPacks,
  listWorkspacePacks,
  rankPacks,
  type Pack,
} from './workspacePacks';

const crm: Pack = { id: 'a', name: 'CRM', plugins: [] };
const byPlugin: Pack = { id: 'b', name: 'Sales desk', plugins: [{ pluginId: 'crmkit.sync' }] };
const byTag: Pack = { id: 'c', name: 'Ops', tags: ['crm'], plugins: [] };
const byDescription: Pack = { id: 'd', name: 'Misc', description: 'Keeps your CRM tidy' };
const unrelated: Pack = { id: 'e', name: 'Billing', industries: ['Finance'] };

describe('rankPacks', () => {
  it('ranks name over plugin over tag and hides packs that do not match', () => {
    const ranked = rankPacks([byTag, unrelated, byPlugin, crm], '  CRM ');
    expect(ranked.map((r) => [r.pack.id, r.score])).toEqual([
      ['a', 100],
      ['b', 50],
      ['c', 30],
    ]);
    expect(ranked[1]?.reasons).toEqual(['matches plugin: crmkit.sync']);
  });

  it.each([
    ['crm', 'CRM tools', 90],
    ['tool', 'CRM tools', 80],
    ['m to', 'CRM tools', 70],
  ])('a query %s against the name %s scores %i', (query, name, score) => {
    expect(rankPacks([{ id: 'x', name }], query)[0]?.score).toBe(score);
  });

  it('uses the description only when nothing else matched', () => {
    expect(rankPacks([byDescription], 'crm')[0]).toMatchObject({
      score: 20,
      reasons: ['matches description'],
    });
    const both: Pack = { ...byTag, description: 'crm crm' };
    expect(rankPacks([both], 'crm')[0]?.reasons).toEqual(['matches tag: crm']);
  });

  it('shows a repeated reason once', () => {
    const twice: Pack = {
      id: 't',
      name: 'T',
      plugins: [
        { pluginId: 'x.one', displayName: 'Mail' },
        { pluginId: 'x.two', displayName: 'Mail' },
      ],
    };
    expect(rankPacks([twice], 'mail')[0]?.reasons).toEqual(['matches plugin: Mail']);
  });

  it('filters by industry first and keeps the order without a query', () => {
    expect(rankPacks([crm, unrelated, byTag], '', 'Finance').map((r) => r.pack.id)).toEqual(['e']);
    expect(rankPacks([byTag, crm], '').map((r) => [r.pack.id, r.reasons])).toEqual([
      ['c', []],
      ['a', []],
    ]);
  });
});

describe('install rows', () => {
  it.each([
    [{ pluginId: 'p', error: 'boom', connected: false, installed: true }, 'failed'],
    [{ pluginId: 'p', error: 'stale', connected: true }, 'connected'],
    [{ pluginId: 'p', installed: true }, 'needs-config'],
    [{ pluginId: 'p' }, 'failed'],
  ] as const)('%o is %s', (row, status) => {
    expect(installRowStatus(row)).toBe(status);
  });

  it('follows the pack order, then adds plugins the pack does not list', () => {
    const pack: Pack = {
      id: 'p',
      name: 'P',
      plugins: [
        { pluginId: 'b', displayName: 'Bee', required: true },
        { pluginId: 'a', displayName: 'Ant' },
      ],
    };
    const rows = installRows(pack, {
      installedCount: 2,
      needsConfigCount: 1,
      failedCount: 1,
      plugins: [
        { pluginId: 'extra', installed: false, error: 'no such plugin' },
        { pluginId: 'a', installed: true, connected: true },
        { pluginId: 'b', installed: true, connected: false },
      ],
    });
    expect(rows.map((r) => [r.pluginId, r.displayName, r.status, r.required])).toEqual([
      ['b', 'Bee', 'needs-config', true],
      ['a', 'Ant', 'connected', false],
      ['extra', 'extra', 'failed', false],
    ]);
  });
});

describe('requests', () => {
  it('reads the workspace state and marks a 404 as the feature being absent', async () => {
    server.use(
      http.get('*/api/orvex/workspace/packs', () =>
        HttpResponse.json({ active: ['a'], history: [{ packId: 'a', isActive: true }] }),
      ),
    );
    expect(await listWorkspacePacks()).toEqual({
      active: ['a'],
      history: [{ packId: 'a', isActive: true }],
    });
    server.use(
      http.get('*/api/orvex/workspace/packs', () =>
        HttpResponse.json({ error: 'nope' }, { status: 404 }),
      ),
    );
    const error = await listWorkspacePacks().catch((e: unknown) => e);
    expect(isNotFound(error)).toBe(true);
    expect(isNotFound(new Error('404'))).toBe(false);
  });

  it('encodes pack ids in paths and sends the documented bodies', async () => {
    const seen: { path: string; body: unknown }[] = [];
    server.use(
      http.post('*/api/orvex/*', async ({ request }) => {
        seen.push({ path: new URL(request.url).pathname, body: await request.json() });
        return HttpResponse.json({
          installedCount: 0,
          needsConfigCount: 0,
          failedCount: 0,
          plugins: [],
        });
      }),
    );
    await activatePack('a/b');
    await installPack('x y');
    expect(seen).toEqual([
      { path: '/api/orvex/workspace/packs/a%2Fb/activate', body: {} },
      { path: '/api/orvex/templates/mcp-packs/x%20y/install', body: {} },
    ]);
  });

  it('marks custom packs as custom', async () => {
    server.use(
      http.get('*/api/orvex/workspace/packs/custom', () =>
        HttpResponse.json({ packs: [{ id: 'c1', name: 'Mine' }] }),
      ),
    );
    expect(await listCustomPacks()).toEqual([{ id: 'c1', name: 'Mine', custom: true }]);
  });
});
