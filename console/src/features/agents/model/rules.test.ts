import { describe, expect, it } from 'vitest';
import {
  buildCondition,
  newDefaultRule,
  newRule,
  toEditingRule,
  toStoredRule,
  type ConditionRow,
  type EditingRule,
} from './rules';

const row = (
  field: string,
  operator: ConditionRow['operator'],
  value: string,
  logic: ConditionRow['logic'] = 'AND',
): ConditionRow => ({ field, operator, value, logic });

describe('buildCondition', () => {
  it.each([
    ['no rows match everything', [], 'true'],
    [
      'a text value is quoted, a number is not',
      [row('amount', '>', '100'), row('country', '==', 'FR')],
      'amount > 100 AND country == "FR"',
    ],
    [
      'OR joins a later row',
      [row('a', '==', '1'), row('b', '<', '2.5', 'OR')],
      'a == 1 OR b < 2.5',
    ],
    ['negative numbers stay bare', [row('delta', '>=', '-3')], 'delta >= -3'],
    [
      'booleans stay bare',
      [row('vip', '==', 'true'), row('test', '!=', 'false')],
      'vip == true AND test != false',
    ],
    ['a quoted value is kept', [row('city', '==', '"Paris"')], 'city == "Paris"'],
    ['a single-quoted value is kept', [row('city', '==', "'Paris'")], "city == 'Paris'"],
    ['IN wraps the list', [row('country', 'IN', '"FR", "DE"')], 'country IN ["FR", "DE"]'],
    ['IN keeps a bracketed list', [row('n', 'IN', '[1, 2]')], 'n IN [1, 2]'],
    [
      'matches quotes its pattern',
      [row('email', 'matches', '.*@x\\.com')],
      'email matches ".*@x\\.com"',
    ],
    ['matches keeps a quoted pattern', [row('email', 'matches', '"^a"')], 'email matches "^a"'],
    ['matches quotes even a number', [row('code', 'matches', '42')], 'code matches "42"'],
    ['contains quotes text', [row('note', 'contains', 'urgent')], 'note contains "urgent"'],
    ['a number with text is text', [row('zip', '==', '75001a')], 'zip == "75001a"'],
  ])('%s', (_, rows, text) => {
    expect(buildCondition(rows)).toBe(text);
  });
});

describe('stored → editing', () => {
  it.each([
    [
      'an older rule with an action string becomes one emit with the reason',
      { condition: 'amount > 100', action: 'flag', target: ' alerts ' },
      {
        condition: 'amount > 100',
        label: 'amount > 100',
        priority: 0,
        isDefault: false,
        actions: [{ type: 'emit', target: 'alerts', data: { reason: 'flag' }, label: 'flag' }],
      },
    ],
    [
      'actions without a target take the rule-level target',
      {
        condition: 'x == 1',
        label: 'One',
        priority: 5,
        target: 'out',
        actions: [
          { type: 'emit', data: { a: 1 } },
          { type: 'emit', target: 'own' },
        ],
      },
      {
        condition: 'x == 1',
        label: 'One',
        priority: 5,
        isDefault: false,
        actions: [
          { type: 'emit', target: 'out', data: { a: 1 }, label: '' },
          { type: 'emit', target: 'own', data: {}, label: '' },
        ],
      },
    ],
    [
      'a rule with neither actions nor action emits to its target',
      { target: 'elsewhere' },
      {
        condition: 'true',
        label: 'true',
        priority: 0,
        isDefault: false,
        actions: [{ type: 'emit', target: 'elsewhere', data: {}, label: '' }],
      },
    ],
    [
      'the fallback rule is marked default',
      { condition: 'default', label: 'Default (no other rule matched)', priority: -1, actions: [] },
      {
        condition: 'default',
        label: 'Default (no other rule matched)',
        priority: -1,
        isDefault: true,
        actions: [{ type: 'emit', target: '', data: {}, label: '' }],
      },
    ],
    [
      'a state action keeps its fields; an unknown operation reads as set',
      {
        condition: 'true',
        actions: [
          { type: 'set_state', key: 'count', value: 2, operation: 'increment', label: 'c' },
          { type: 'set_state', key: 'k', value: 'v', operation: 'bogus' },
        ],
      },
      {
        condition: 'true',
        label: 'true',
        priority: 0,
        isDefault: false,
        actions: [
          { type: 'set_state', key: 'count', value: '2', operation: 'increment', label: 'c' },
          { type: 'set_state', key: 'k', value: 'v', operation: 'set', label: '' },
        ],
      },
    ],
  ])('%s', (_, stored, expected) => {
    expect(toEditingRule(stored)).toEqual({ ...expected, conditions: [] });
  });
});

describe('editing → stored', () => {
  const editing = (change: Partial<EditingRule>): EditingRule => ({
    ...newRule('out'),
    ...change,
  });

  it.each([
    [
      'the fallback is stored as "default" whatever its text',
      { ...newDefaultRule('out'), condition: 'x > 1' },
      {
        condition: 'default',
        label: 'Default (no other rule matched)',
        priority: -1,
        actions: [{ type: 'emit', target: 'out', data: {}, label: '' }],
      },
    ],
    [
      'the condition text is kept',
      editing({ condition: 'amount > 100', conditions: [row('other', '==', '1')], label: 'Big' }),
      {
        condition: 'amount > 100',
        label: 'Big',
        priority: 0,
        actions: [{ type: 'emit', target: 'out', data: {}, label: '' }],
      },
    ],
    [
      'an empty text is rebuilt from the rows',
      editing({
        condition: '',
        conditions: [row('amount', '>', '100'), row('country', '==', 'FR')],
      }),
      {
        condition: 'amount > 100 AND country == "FR"',
        label: '',
        priority: 0,
        actions: [{ type: 'emit', target: 'out', data: {}, label: '' }],
      },
    ],
    [
      'a state action keeps key, value, operation and label',
      editing({
        condition: 'true',
        actions: [
          { type: 'set_state', key: 'n', value: '1', operation: 'decrement', label: 'down' },
        ],
      }),
      {
        condition: 'true',
        label: '',
        priority: 0,
        actions: [
          { type: 'set_state', key: 'n', value: '1', operation: 'decrement', label: 'down' },
        ],
      },
    ],
  ])('%s', (_, rule, stored) => {
    expect(toStoredRule(rule)).toEqual(stored);
  });

  it('a new rule starts with one empty "==" row and an emit to the default output topic', () => {
    const rule = newRule('orders-output');
    expect(rule.conditions).toEqual([row('', '==', '')]);
    expect(rule.actions).toEqual([{ type: 'emit', target: 'orders-output', data: {}, label: '' }]);
    expect(rule.priority).toBe(0);
  });

  it('a stored rule survives the round trip through editing', () => {
    const stored = {
      condition: 'amount > 100',
      label: 'Large',
      priority: 2,
      actions: [
        { type: 'emit', target: 'big', data: { level: 'high' }, label: 'raise' },
        { type: 'set_state', key: 'n', value: '1', operation: 'increment', label: '' },
      ],
    };
    expect(toStoredRule(toEditingRule(stored))).toEqual(stored);
  });
});
