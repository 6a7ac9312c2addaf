import { describe, expect, it } from 'vitest';
import { normalizeAgents } from './agentRecord';
import {
  filterAgents,
  pageCount,
  pageRows,
  readListView,
  sortAgents,
  writeListView,
  type AgentListView,
  type AgentSort,
} from './agentListView';

const agents = normalizeAgents([
  {
    id: 'fraud',
    name: 'Fraud Detector',
    description: 'Flags risky orders',
    engineType: 'llm',
    status: 'running',
    inputTopic: 'orders',
    outputTopic: 'fraud-alerts',
    createdAt: '2026-03-02T10:00:00Z',
  },
  {
    id: 'router',
    name: 'amount router',
    engineType: '',
    status: 'stopped',
    inputTopic: 'payments',
    outputTopic: 'priority-orders',
    createdAt: '2026-03-01T10:00:00Z',
  },
  {
    id: 'rules',
    name: 'Zeta rules',
    engineType: 'rule-based',
    status: 'paused',
    inputTopic: 'clicks',
    createdAt: '2026-03-04T10:00:00Z',
  },
  {
    id: 'window',
    name: 'Éclair windows',
    engineType: 'stream',
    status: 'running',
    inputTopic: 'sensors',
    outputTopic: 'sensor-averages',
    createdAt: '2026-03-03T10:00:00Z',
  },
  { id: 'tools', name: 'Pricing', engineType: 'mcp', inputTopic: 'quotes' },
  { id: 'odd', name: 'Legacy', engineType: 'python', status: 'error', inputTopic: 'old' },
]);

const base: AgentListView = { search: '', engine: 'all', status: 'all', sort: 'newest', page: 1 };

function ids(list: readonly { id: string }[]): string[] {
  return list.map((agent) => agent.id);
}

describe('filterAgents', () => {
  it.each<[string, Partial<AgentListView>, string[]]>([
    ['nothing set', {}, ['fraud', 'router', 'rules', 'window', 'tools', 'odd']],
    ['search in the name, any case', { search: 'FRAUD' }, ['fraud']],
    ['search in the description', { search: 'risky' }, ['fraud']],
    ['search in the input topic', { search: 'payments' }, ['router']],
    ['search in the output topic', { search: 'priority-orders' }, ['router']],
    ['search across fields joined by blanks', { search: 'orders fraud-alerts' }, ['fraud']],
    ['search matching nothing', { search: 'nothing here' }, []],
    ['no engine counts as rule-based', { engine: 'rule-based' }, ['router', 'rules']],
    ['stream counts as streaming', { engine: 'streaming' }, ['window']],
    ['llm', { engine: 'llm' }, ['fraud']],
    ['mcp', { engine: 'mcp' }, ['tools']],
    ['running', { status: 'running' }, ['fraud', 'window']],
    ['stopped (also no status)', { status: 'stopped' }, ['router', 'tools']],
    ['error (also paused)', { status: 'error' }, ['rules', 'odd']],
    ['search, engine and status together', { search: 'o', engine: 'llm', status: 'stopped' }, []],
  ])('%s', (_label, view, expected) => {
    expect(ids(filterAgents(agents, { ...base, ...view }))).toEqual(expected);
  });
});

describe('sortAgents', () => {
  it.each<[AgentSort, string[]]>([
    ['newest', ['rules', 'window', 'fraud', 'router', 'tools', 'odd']],
    ['oldest', ['tools', 'odd', 'router', 'fraud', 'window', 'rules']],
    ['name-asc', ['router', 'window', 'fraud', 'odd', 'tools', 'rules']],
    ['name-desc', ['rules', 'tools', 'odd', 'fraud', 'window', 'router']],
    ['running', ['fraud', 'window', 'router', 'tools', 'rules', 'odd']],
  ])('%s', (sort, expected) => {
    expect(ids(sortAgents(agents, sort))).toEqual(expected);
  });

  it('leaves its input alone', () => {
    const before = ids(agents);
    sortAgents(agents, 'name-desc');
    expect(ids(agents)).toEqual(before);
  });
});

describe('pages', () => {
  const rows = Array.from({ length: 23 }, (_, index) => index);

  it.each([
    [0, 1],
    [1, 1],
    [10, 1],
    [11, 2],
    [23, 3],
  ])('%i rows make %i pages', (total, pages) => {
    expect(pageCount(total)).toBe(pages);
  });

  it.each([
    [1, 1, 0, 10],
    [3, 3, 20, 3],
    [9, 3, 20, 3],
    [0, 1, 0, 10],
  ])('page %i shows page %i from row %i, %i rows', (asked, shown, first, length) => {
    const page = pageRows(rows, asked);
    expect(page.page).toBe(shown);
    expect(page.rows[0]).toBe(first);
    expect(page.rows).toHaveLength(length);
  });
});

describe('list view in the address', () => {
  it('reads back what it wrote and keeps other parameters', () => {
    const view: AgentListView = {
      search: 'a b',
      engine: 'mcp',
      status: 'error',
      sort: 'name-desc',
      page: 3,
    };
    const written = writeListView(new URLSearchParams('new=1'), view);
    expect(written.get('new')).toBe('1');
    expect(readListView(written)).toEqual(view);
  });

  it('leaves defaults out and falls back on unknown values', () => {
    expect(writeListView(new URLSearchParams('page=4&q=x'), base).toString()).toBe('');
    expect(
      readListView(new URLSearchParams('engine=python&status=paused&sort=size&page=-2')),
    ).toEqual(base);
  });
});
