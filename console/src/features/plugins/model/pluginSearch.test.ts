import { describe, expect, it } from 'vitest';
import { matchesPluginSearch, matchesText } from './pluginSearch';

const github = {
  pluginId: 'github.issues',
  displayName: 'GitHub',
  description: 'Issues and pull requests',
  category: 'Developer Tools',
  industry: null,
  provider: 'github',
};

describe('plugin search', () => {
  it.each([
    ['', true],
    ['   ', true],
    ['github', true],
    [' GITHUB ', true],
    ['issues', true],
    ['pull req', true],
    ['developer', true],
    ['slack', false],
    ['github slack', false],
  ])('%j matches: %s', (query, expected) => {
    expect(matchesPluginSearch(github, query)).toBe(expected);
  });

  it('reads missing texts as empty', () => {
    expect(matchesPluginSearch({ pluginId: 'x' }, 'x')).toBe(true);
    expect(matchesText([undefined, null], 'x')).toBe(false);
  });
});
