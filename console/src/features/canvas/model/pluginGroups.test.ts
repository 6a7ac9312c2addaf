import { describe, expect, it } from 'vitest';
import { groupPlugins, readInstalled, type Pack } from './pluginGroups';

const installed = readInstalled({
  installed: [
    { pluginId: 'github', displayName: 'GitHub', description: 'Issues and pull requests' },
    { pluginId: 'slack', displayName: 'Slack', description: 'Messages' },
    { pluginId: 'jira', description: 'Tickets' },
    { displayName: 'no id' },
  ],
});
const packs: Pack[] = [
  {
    id: 'dev',
    name: 'Developer',
    plugins: [
      { pluginId: 'github', displayName: 'GH' },
      { pluginId: 'gitlab', displayName: 'GitLab' },
    ],
  },
  { id: 'ops', name: 'Ops', plugins: [{ pluginId: 'slack', displayName: 'Slack' }] },
];

describe('groupPlugins', () => {
  it('groups active packs in order, with installed details, and keeps the rest apart', () => {
    const g = groupPlugins(packs, ['ops', 'dev', 'gone'], installed, '', false);
    expect(g.active.map((x) => x.pack.id)).toEqual(['ops', 'dev']);
    expect(g.active[1]!.plugins.map((p) => p.displayName)).toEqual(['GitHub', 'GitLab']);
    expect(g.active[1]!.installedCount).toBe(1);
    expect(g.inactive.map((p) => p.pluginId)).toEqual(['jira']);
  });

  it.each([
    ['pull', false, [['github'], []], ['jira']],
    ['TICKETS', false, [[], []], ['jira']],
    ['TICKETS', true, [[], []], ['jira']],
    ['slack', true, [[], ['slack']], []],
  ] as const)('search %s (all installed: %s)', (query, all, activeIds, inactiveIds) => {
    const g = groupPlugins(packs, ['dev', 'ops'], installed, query, all);
    expect(g.active.map((x) => x.plugins.map((p) => p.pluginId))).toEqual(activeIds);
    expect(g.inactive.map((p) => p.pluginId)).toEqual(inactiveIds);
  });

  it('reads the installed list with the id as display name fallback', () => {
    expect(installed.map((p) => p.displayName)).toEqual(['GitHub', 'Slack', 'jira']);
  });
});
