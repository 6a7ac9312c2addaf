import { message, type Message } from '../../../lib/message';

// The state query's filter as edited (clauses under one combinator, optionally inverted) and
// the request body built from it.

export const FILTER_OPS = [
  'eq',
  'neq',
  'gt',
  'gte',
  'lt',
  'lte',
  'contains',
  'in',
  'exists',
  'notexists',
] as const;
export type FilterOp = (typeof FILTER_OPS)[number];

export const AGGREGATES = ['COUNT', 'SUM', 'MIN', 'MAX', 'AVG'] as const;
export type Aggregate = (typeof AGGREGATES)[number];

export interface FilterClause {
  field: string;
  op: FilterOp;
  value: string;
}

export interface FilterDraft {
  combinator: 'and' | 'or';
  negate: boolean;
  clauses: FilterClause[];
}

export type FilterValue = string | number | boolean | null | FilterValue[];

export type FilterNode =
  | { field: string; op: FilterOp; value?: FilterValue }
  | { and: FilterNode[] }
  | { or: FilterNode[] }
  | { not: FilterNode };

export interface QueryDraft {
  filter: FilterDraft;
  groupBy: string;
  aggregate: Aggregate;
  aggregateField: string;
}

export interface StateQueryBody {
  limit: number;
  filter?: FilterNode;
  groupBy?: string;
  aggregate?: string;
  aggregateField?: string;
}

export const QUERY_LIMIT = 50;

export function emptyClause(): FilterClause {
  return { field: '', op: 'eq', value: '' };
}

export function emptyFilter(): FilterDraft {
  return { combinator: 'and', negate: false, clauses: [emptyClause()] };
}

export function takesValue(op: FilterOp): boolean {
  return op !== 'exists' && op !== 'notexists';
}

/** Booleans, null and numbers written in their canonical form are typed; "007" or "1e3" stay text. */
export function typedValue(raw: string): string | number | boolean | null {
  const text = raw.trim();
  if (text === 'true') return true;
  if (text === 'false') return false;
  if (text === 'null') return null;
  if (text === '') return '';
  const number = Number(text);
  return Number.isFinite(number) && String(number) === text ? number : text;
}

function clauseNode(clause: FilterClause): FilterNode {
  const field = clause.field.trim();
  if (!takesValue(clause.op)) return { field, op: clause.op };
  if (clause.op === 'in') {
    const parts = clause.value
      .split(',')
      .map((part) => part.trim())
      .filter((part) => part !== '');
    return { field, op: 'in', value: parts.map(typedValue) };
  }
  return { field, op: clause.op, value: typedValue(clause.value) };
}

/** The filter sent, or undefined when no clause names a field. */
export function buildFilter(draft: FilterDraft): FilterNode | undefined {
  const nodes = draft.clauses.filter((c) => c.field.trim() !== '').map(clauseNode);
  if (nodes.length === 0) return undefined;
  const joined: FilterNode =
    nodes.length === 1
      ? (nodes[0] as FilterNode)
      : draft.combinator === 'and'
        ? { and: nodes }
        : { or: nodes };
  return draft.negate ? { not: joined } : joined;
}

/** The query body, or the message saying why it cannot be sent. */
export function buildQueryBody(
  draft: QueryDraft,
): { ok: true; body: StateQueryBody } | { ok: false; error: Message } {
  const body: StateQueryBody = { limit: QUERY_LIMIT };
  const filter = buildFilter(draft.filter);
  if (filter !== undefined) body.filter = filter;
  const groupBy = draft.groupBy.trim();
  if (groupBy === '') return { ok: true, body };
  body.groupBy = groupBy;
  if (draft.aggregate === 'COUNT') return { ok: true, body };
  const operation = draft.aggregate.toLowerCase();
  const aggregateField = draft.aggregateField.trim();
  if (aggregateField === '')
    return {
      ok: false,
      error: message(
        'agents.state.query.aggregateFieldRequired',
        'aggregate={{operation}} requires an aggregate field',
        { operation },
      ),
    };
  return { ok: true, body: { ...body, aggregate: operation, aggregateField } };
}

/** Removing the last clause leaves one empty clause. */
export function removeClause(draft: FilterDraft, index: number): FilterDraft {
  const clauses = draft.clauses.filter((_, i) => i !== index);
  return { ...draft, clauses: clauses.length === 0 ? [emptyClause()] : clauses };
}
