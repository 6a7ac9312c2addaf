import { describe, expect, it } from 'vitest';
import {
  buildFilter,
  buildQueryBody,
  emptyFilter,
  removeClause,
  typedValue,
  type FilterClause,
  type FilterDraft,
  type QueryDraft,
} from './stateFilter';

const clause = (field: string, op: FilterClause['op'], value = ''): FilterClause => ({
  field,
  op,
  value,
});

const draft = (
  clauses: FilterClause[],
  combinator: 'and' | 'or' = 'and',
  negate = false,
): FilterDraft => ({ combinator, negate, clauses });

describe('typedValue', () => {
  it.each([
    ['007', '007'],
    ['7', 7],
    ['-2.5', -2.5],
    ['1e3', '1e3'],
    ['1.50', '1.50'],
    ['Infinity', 'Infinity'],
    ['NaN', 'NaN'],
    ['true', true],
    ['false', false],
    ['null', null],
    ['', ''],
    ['   ', ''],
    ['gold', 'gold'],
    ['True', 'True'],
  ])('%j becomes %j', (raw, expected) => {
    expect(typedValue(raw)).toStrictEqual(expected);
  });
});

describe('buildFilter', () => {
  it.each<[string, FilterDraft, unknown]>([
    ['no clause with a field', draft([clause('  ', 'eq', 'x')]), undefined],
    [
      'one clause alone, field trimmed',
      draft([clause(' amount ', 'gt', '100')]),
      {
        field: 'amount',
        op: 'gt',
        value: 100,
      },
    ],
    [
      'ALL joins under and, blank-field clauses dropped',
      draft([clause('a', 'eq', 'x'), clause('', 'eq', 'y'), clause('b', 'lte', '3')]),
      {
        and: [
          { field: 'a', op: 'eq', value: 'x' },
          { field: 'b', op: 'lte', value: 3 },
        ],
      },
    ],
    [
      'ANY with NOT wraps an or list; in splits, trims and drops empty parts',
      draft([clause('amount', 'gt', '100'), clause('tier', 'in', ' gold, silver ,, ')], 'or', true),
      {
        not: {
          or: [
            { field: 'amount', op: 'gt', value: 100 },
            { field: 'tier', op: 'in', value: ['gold', 'silver'] },
          ],
        },
      },
    ],
    [
      'NOT on a single clause',
      draft([clause('x', 'contains', 'ab')], 'or', true),
      {
        not: { field: 'x', op: 'contains', value: 'ab' },
      },
    ],
    [
      'in types each part',
      draft([clause('n', 'in', '1, 007, true')]),
      {
        field: 'n',
        op: 'in',
        value: [1, '007', true],
      },
    ],
    [
      'exists and notexists carry no value',
      draft([clause('a', 'exists', 'ignored'), clause('b', 'notexists', '5')]),
      {
        and: [
          { field: 'a', op: 'exists' },
          { field: 'b', op: 'notexists' },
        ],
      },
    ],
  ])('%s', (_name, input, expected) => {
    expect(buildFilter(input)).toStrictEqual(expected);
  });
});

describe('buildQueryBody', () => {
  const query = (over: Partial<QueryDraft>): QueryDraft => ({
    filter: emptyFilter(),
    groupBy: '',
    aggregate: 'COUNT',
    aggregateField: '',
    ...over,
  });

  it.each<[string, QueryDraft, unknown]>([
    ['no filter, no group: only the limit', query({}), { limit: 50 }],
    [
      'a blank group field ignores the aggregate',
      query({ groupBy: '  ', aggregate: 'SUM', aggregateField: '' }),
      { limit: 50 },
    ],
    [
      'COUNT sends no aggregate',
      query({ groupBy: ' region ', aggregateField: 'amount' }),
      {
        limit: 50,
        groupBy: 'region',
      },
    ],
    [
      'other aggregates are lower-cased with their field',
      query({
        filter: draft([clause('k', 'eq', 'v')]),
        groupBy: 'region',
        aggregate: 'AVG',
        aggregateField: ' amount ',
      }),
      {
        limit: 50,
        filter: { field: 'k', op: 'eq', value: 'v' },
        groupBy: 'region',
        aggregate: 'avg',
        aggregateField: 'amount',
      },
    ],
  ])('%s', (_name, input, body) => {
    expect(buildQueryBody(input)).toStrictEqual({ ok: true, body });
  });

  it.each(['SUM', 'MIN', 'MAX', 'AVG'] as const)(
    '%s without an aggregate field is refused with its operation named',
    (aggregate) => {
      const result = buildQueryBody(query({ groupBy: 'region', aggregate, aggregateField: ' ' }));
      expect(result.ok).toBe(false);
      if (result.ok) return;
      expect(result.error.text).toBe('aggregate={{operation}} requires an aggregate field');
      expect(result.error.values).toEqual({ operation: aggregate.toLowerCase() });
    },
  );
});

describe('removeClause', () => {
  it('removes the named clause and resets the last one to an empty clause', () => {
    const two = draft([clause('a', 'eq', '1'), clause('b', 'gt', '2')], 'or', true);
    expect(removeClause(two, 0).clauses).toEqual([clause('b', 'gt', '2')]);
    const last = removeClause(removeClause(two, 0), 0);
    expect(last).toEqual({ combinator: 'or', negate: true, clauses: [clause('', 'eq', '')] });
  });
});
