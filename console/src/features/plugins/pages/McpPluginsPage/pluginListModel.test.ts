import { describe, expect, it } from 'vitest';
import type { InstalledPlugin } from '../../api/mcpPlugins';
import { buildRows, filterPlugins, visibleWindow } from './pluginListModel';

const plugins: InstalledPlugin[] = [
  { pluginId: 'slack.a', displayName: 'Slack', installedAt: '2026-01-02', connected: true },
  { pluginId: 'gh.b', displayName: 'GitHub', installedAt: '2026-01-03', needsConfig: true },
  { pluginId: 'odd', displayName: 'Acme', industry: 'Legal', failed: true },
];
const packs = [{ id: 'p', name: 'Team', industries: ['DevOps'], plugins: [{ pluginId: 'gh.b' }] }];

describe('plugin list model', () => {
  it('groups by pack with a group for plugins in none, groups sorted by label', () => {
    const rows = buildRows(plugins, { sort: 'name', group: 'pack', packs, collapsed: new Set() });
    expect(rows.map((r) => (r.kind === 'header' ? `# ${r.label}` : r.key))).toEqual([
      '# Not in any pack',
      'odd',
      'slack.a',
      '# Team',
      'gh.b',
    ]);
  });

  it.each([
    ['industry', ['# DevOps', 'gh.b', '# General', 'slack.a', '# Legal', 'odd']],
    ['provider', ['# gh', 'gh.b', '# odd', 'odd', '# slack', 'slack.a']],
  ] as const)('groups by %s', (group, expected) => {
    const rows = buildRows(plugins, { sort: 'name', group, packs, collapsed: new Set() });
    expect(rows.map((r) => (r.kind === 'header' ? `# ${r.label}` : r.key))).toEqual(expected);
  });

  it('sorts by install time, keeps collapsed groups to their header and filters by status', () => {
    const rows = buildRows(plugins, { sort: 'recent', group: 'none', packs, collapsed: new Set() });
    expect(rows.map((r) => r.key)).toEqual(['h:All plugins', 'gh.b', 'slack.a', 'odd']);
    const closed = buildRows(plugins, {
      sort: 'name',
      group: 'none',
      packs,
      collapsed: new Set(['All plugins']),
    });
    expect(closed).toHaveLength(1);
    expect(filterPlugins(plugins, '', 'failed').map((p) => p.pluginId)).toEqual(['odd']);
    expect(filterPlugins(plugins, 'legal', 'all').map((p) => p.pluginId)).toEqual(['odd']);
  });

  it('renders only the rows near the viewport of a long list', () => {
    expect(visibleWindow(0, 600, 1000)).toEqual({ start: 0, end: 22 });
    expect(visibleWindow(64 * 500, 300, 1000)).toEqual({ start: 494, end: 522 });
    expect(visibleWindow(64 * 995, 600, 1000)).toEqual({ start: 989, end: 1000 });
  });
});
