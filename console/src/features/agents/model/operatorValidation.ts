import { message, type Message } from '../../../lib/message';
import {
  findOperatorType,
  OPERATOR_CATALOG,
  type FieldKind,
  type OperatorType,
} from './operatorCatalog';
import type { Operator } from './streamingTypes';

// Checks a raw operator list against the catalogue and returns it in canonical form.

export type ValidationResult =
  { ok: true; operators: Operator[] } | { ok: false; issues: Message[] };

/** The JSON kind of a value as the messages name it. */
export function kindOf(value: unknown): string {
  if (value === null) return 'null';
  if (Array.isArray(value)) return 'array';
  return typeof value === 'bigint' ? 'number' : typeof value;
}

function isObject(value: unknown): value is Record<string, unknown> {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

const SIMPLE: Partial<Record<FieldKind, [string, (value: unknown) => boolean]>> = {
  string: ['string', (v) => typeof v === 'string'],
  number: ['number', (v) => typeof v === 'number'],
  boolean: ['boolean', (v) => typeof v === 'boolean'],
  stringOrNumber: ['string or number', (v) => typeof v === 'string' || typeof v === 'number'],
  stringMap: ['object', isObject],
  objects: ['non-empty array', (v) => Array.isArray(v) && v.length > 0],
  strings: ['non-empty array', (v) => Array.isArray(v) && v.length > 0],
};

type Where = { n: number; type: string; key: string };

function expected(where: Where, what: string, value: unknown): Message {
  return message(
    'agents.streaming.check.expected',
    'Operator #{{n}} ({{type}}): field "{{key}}" — expected {{expected}}, got {{kind}}',
    { ...where, expected: what, kind: kindOf(value) },
  );
}

/** The field's wrong kind, or undefined when the value has the kind. */
function kindProblem(kind: FieldKind, value: unknown, where: Where): Message | undefined {
  const simple = SIMPLE[kind];
  if (simple && !simple[1](value)) return expected(where, simple[0], value);
  if (kind === 'stringMap') {
    const bad = Object.entries(value as object).find(([, item]) => typeof item !== 'string');
    if (!bad) return undefined;
    return message(
      'agents.streaming.check.values',
      'Operator #{{n}} ({{type}}): field "{{key}}" — expected all values to be strings, "{{entry}}" is {{kind}}',
      { ...where, entry: bad[0], kind: kindOf(bad[1]) },
    );
  }
  if (kind !== 'objects' && kind !== 'strings') return undefined;
  const items = value as unknown[];
  const fits = kind === 'objects' ? isObject : (v: unknown): boolean => typeof v === 'string';
  const bad = items.findIndex((item) => !fits(item));
  if (bad < 0) return undefined;
  return message(
    'agents.streaming.check.items',
    'Operator #{{n}} ({{type}}): field "{{key}}" — expected all items to be {{items}}, item {{item}} is {{kind}}',
    { ...where, items: kind, item: bad, kind: kindOf(items[bad]) },
  );
}

export function editDistance(a: string, b: string): number {
  let row = Array.from({ length: b.length + 1 }, (_, j) => j);
  for (let i = 1; i <= a.length; i += 1) {
    const next = [i];
    for (let j = 1; j <= b.length; j += 1) {
      const cost = a[i - 1] === b[j - 1] ? 0 : 1;
      next.push(Math.min((row[j] ?? 0) + 1, (next[j - 1] ?? 0) + 1, (row[j - 1] ?? 0) + cost));
    }
    row = next;
  }
  return row[b.length] ?? 0;
}

const sorted = (text: string): string => [...text].sort().join('');

/** Same letters in another order, one edit away, or one name inside the other (any case). */
function close(key: string, field: string): boolean {
  const k = key.toLowerCase();
  const f = field.toLowerCase();
  return sorted(k) === sorted(f) || editDistance(k, f) <= 1 || f.includes(k) || k.includes(f);
}

function unknownField(type: OperatorType, where: Where): Message {
  const match = type.fields.find((field) => close(where.key, field.name));
  if (match) {
    return message(
      'agents.streaming.check.didYouMean',
      'Operator #{{n}} ({{type}}): unknown field "{{key}}" — did you mean "{{field}}"?',
      { ...where, field: match.name },
    );
  }
  return message(
    'agents.streaming.check.unknownField',
    'Operator #{{n}} ({{type}}): unknown field "{{key}}" — valid fields: {{fields}}',
    { ...where, fields: type.fields.map((field) => field.name).join(', ') },
  );
}

/** Aliased keys under their catalogue names, and the canonical type. */
function canonicalKeys(type: OperatorType, raw: Operator): Operator {
  const op: Operator = { ...raw, type: type.name };
  for (const field of type.fields) {
    for (const alias of field.aliases ?? []) {
      if (!(alias in op)) continue;
      if (!(field.name in op)) op[field.name] = op[alias];
      delete op[alias];
    }
  }
  return op;
}

function fieldIssues(type: OperatorType, op: Operator, n: number): Message[] {
  const issues: Message[] = [];
  for (const [key, value] of Object.entries(op)) {
    if (key === 'type' || key === 'name') continue;
    const where = { n, type: type.name, key };
    const field = type.fields.find((candidate) => candidate.name === key);
    const problem = field ? kindProblem(field.kind, value, where) : unknownField(type, where);
    if (problem) issues.push(problem);
  }
  for (const field of type.fields) {
    if (field.required && op[field.name] === undefined) {
      issues.push(
        message(
          'agents.streaming.check.missing',
          'Operator #{{n}} ({{type}}): missing required field "{{field}}".',
          { n, type: type.name, field: field.name },
        ),
      );
    }
  }
  return issues;
}

function checkOne(raw: unknown, index: number): { issues: Message[]; op?: Operator } {
  if (!isObject(raw)) {
    const issue = message(
      'agents.streaming.check.notObject',
      'Operator at index {{index}} must be a JSON object, got {{kind}}.',
      { index, kind: kindOf(raw) },
    );
    return { issues: [issue] };
  }
  if (typeof raw.type !== 'string') {
    const issue = message(
      'agents.streaming.check.noType',
      'Operator at index {{index}} is missing a string "type" field.',
      { index },
    );
    return { issues: [issue] };
  }
  const n = index + 1;
  const type = findOperatorType(raw.type);
  if (!type) {
    const issue = message(
      'agents.streaming.check.unknownType',
      'Operator #{{n}} has unknown type "{{type}}" — valid types: {{types}}',
      { n, type: raw.type, types: OPERATOR_CATALOG.map((entry) => entry.name).join(', ') },
    );
    return { issues: [issue] };
  }
  const op = canonicalKeys(type, raw);
  const issues = fieldIssues(type, op, n);
  const extra = issues.length === 0 ? type.extra?.(op) : undefined;
  if (extra) issues.push({ ...extra, values: { ...extra.values, n, type: type.name } });
  return { issues, op };
}

/** A message in English with its placeholders filled (for logs and tests). */
export function englishText(m: Message): string {
  return m.text.replace(/\{\{(\w+)\}\}/g, (whole, name: string) =>
    String(m.values?.[name] ?? whole),
  );
}

/** One issue as its text, several as "• " lines. */
export function joinIssues(texts: readonly string[]): string {
  return texts.length === 1 ? (texts[0] ?? '') : texts.map((text) => `• ${text}`).join('\n');
}

/** Validates a raw operator list; a valid list comes back with canonical types and keys. */
export function validateOperators(list: readonly unknown[]): ValidationResult {
  const issues: Message[] = [];
  const operators: Operator[] = [];
  list.forEach((raw, index) => {
    const checked = checkOne(raw, index);
    issues.push(...checked.issues);
    if (checked.op) operators.push(checked.op);
  });
  return issues.length > 0 ? { ok: false, issues } : { ok: true, operators };
}
