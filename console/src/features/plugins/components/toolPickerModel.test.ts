import { describe, expect, it } from 'vitest';
import type { InstalledPlugin } from '../api/mcpPlugins';
import { filterPlugins, groupByCategory, unknownReferences } from './toolPickerModel';

const gh: InstalledPlugin = {
  pluginId: 'github.issues',
  displayName: 'GitHub',
  category: 'Developer Tools',
  toolsDetailed: [
    { name: 'list_issues', description: 'List open issues' },
    { name: 'create_issue', description: 'Open an issue' },
  ],
};
const mail: InstalledPlugin = {
  pluginId: 'mail.send',
  displayName: 'Mail',
  description: 'Send email',
  tools: ['send_mail'],
};
const custom: InstalledPlugin = { pluginId: 'x.y', category: 'Zeta', tools: [] };
const comms: InstalledPlugin = { pluginId: 'chat.a', category: 'Communication', tools: [] };

describe('tool picker model', () => {
  it.each([
    [
      '',
      [
        ['github.issues', 2],
        ['mail.send', 1],
      ],
    ],
    ['github', [['github.issues', 2]]],
    ['email', [['mail.send', 1]]],
    ['open', [['github.issues', 2]]],
    ['create', [['github.issues', 1]]],
    ['nothing', []],
  ])('query %j shows %j', (query, expected) => {
    expect(
      filterPlugins([gh, mail], query).map((s) => [s.plugin.pluginId, s.tools.length]),
    ).toEqual(expected);
  });

  it('orders categories as listed, General for none, then others alphabetically', () => {
    const groups = groupByCategory(filterPlugins([custom, mail, gh, comms], ''));
    expect(groups.map(([c]) => c)).toEqual(['Communication', 'Developer Tools', 'General', 'Zeta']);
  });

  it('lists selected names and hints no installed plugin offers, once each', () => {
    expect(unknownReferences([gh, mail], ['list_issues', 'ghost'], ['ghost', 'other'])).toEqual([
      'ghost',
      'other',
    ]);
  });
});
