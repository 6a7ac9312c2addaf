import type { Agent } from './agentRecord';

// What differs between a stored revision and the agent as it is now.

export interface DiffRow {
  /** Dotted path of the differing value; "(root)" when the whole snapshot differs. */
  path: string;
  atRevision: string;
  current: string;
}

const CUT = 300;

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

function deepEqual(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (Array.isArray(a) && Array.isArray(b))
    return a.length === b.length && a.every((item, i) => deepEqual(item, b[i]));
  if (isPlainObject(a) && isPlainObject(b)) {
    const keys = Object.keys(a);
    if (keys.length !== Object.keys(b).length) return false;
    return keys.every((key) => Object.hasOwn(b, key) && deepEqual(a[key], b[key]));
  }
  return false;
}

function cut(text: string): string {
  return text.length > CUT ? `${text.slice(0, CUT)}…` : text;
}

/** A value as a diff cell: absent "∅", null "null", texts and JSON cut at 300 characters. */
export function diffCell(value: unknown): string {
  if (value === undefined) return '∅';
  if (value === null) return 'null';
  return cut(typeof value === 'string' ? value : JSON.stringify(value));
}

function walk(before: unknown, after: unknown, path: string, rows: DiffRow[]): void {
  if (deepEqual(before, after)) return;
  if (isPlainObject(before) && isPlainObject(after)) {
    const keys = [...new Set([...Object.keys(before), ...Object.keys(after)])].sort();
    for (const key of keys)
      walk(before[key], after[key], path === '' ? key : `${path}.${key}`, rows);
    return;
  }
  rows.push({
    path: path === '' ? '(root)' : path,
    atRevision: diffCell(before),
    current: diffCell(after),
  });
}

export function diffValues(atRevision: unknown, current: unknown): DiffRow[] {
  const rows: DiffRow[] = [];
  walk(atRevision, current, '', rows);
  return rows;
}

/** The live agent in the shape revisions store it. */
export function liveSnapshot(agent: Agent): Record<string, unknown> {
  return {
    name: agent.name,
    description: agent.description,
    engine: agent.engineType,
    inputTopic: agent.inputTopic,
    outputTopic: agent.outputTopic,
    config: agent.config,
  };
}

/** A revision's config text (unreadable reads as {}) against the live agent. */
export function revisionDiff(revisionConfig: string, agent: Agent): DiffRow[] {
  let stored: unknown;
  try {
    stored = JSON.parse(revisionConfig) as unknown;
  } catch {
    stored = {};
  }
  return diffValues(stored, liveSnapshot(agent));
}
