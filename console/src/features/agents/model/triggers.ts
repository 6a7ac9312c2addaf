import { parseDurationSeconds } from './durations';

// A window trigger as the form edits it, and its stored shape in the window operator.

export type TriggerForm =
  | { kind: 'onTime' }
  | { kind: 'early'; periodSeconds: number }
  | { kind: 'late'; graceSeconds: number }
  | { kind: 'count'; threshold: number }
  | { kind: 'composed'; op: 'either' | 'both'; left?: TriggerForm; right?: TriggerForm };

export type TriggerKind = TriggerForm['kind'];

/** What a trigger becomes when the user picks its kind. */
export function defaultTrigger(kind: TriggerKind): TriggerForm {
  switch (kind) {
    case 'early':
      return { kind, periodSeconds: 1 };
    case 'late':
      return { kind, graceSeconds: 30 };
    case 'count':
      return { kind, threshold: 100 };
    case 'composed':
      return {
        kind,
        op: 'either',
        left: { kind: 'count', threshold: 100 },
        right: { kind: 'early', periodSeconds: 5 },
      };
    default:
      return { kind: 'onTime' };
  }
}

function whole(value: number, min: number, fallback: number): number {
  return Math.max(min, Number.isFinite(value) ? Math.floor(value) : fallback);
}

function storedChild(trigger: TriggerForm | undefined): Record<string, unknown> {
  return (trigger && triggerToStored(trigger)) ?? { type: 'ontime' };
}

/** The stored trigger; on-time is the server's default and is stored as nothing. */
export function triggerToStored(trigger: TriggerForm): Record<string, unknown> | undefined {
  switch (trigger.kind) {
    case 'early':
      return { type: 'early', period: `${whole(trigger.periodSeconds, 1, 1)}s` };
    case 'late':
      return { type: 'late', grace: `${whole(trigger.graceSeconds, 0, 30)}s` };
    case 'count':
      return { type: 'count', threshold: whole(trigger.threshold, 1, 100) };
    case 'composed':
      return {
        type: 'composed',
        op: trigger.op,
        left: storedChild(trigger.left),
        right: storedChild(trigger.right),
      };
    default:
      return undefined;
  }
}

function storedSeconds(value: unknown, fallback: number): number {
  if (typeof value === 'string' && /^\s*0+\s*(ms|s|m|h)?\s*$/i.test(value)) return 0;
  if (value === 0) return 0;
  return parseDurationSeconds(value) ?? fallback;
}

function countOf(record: Record<string, unknown>): number {
  const value = record.threshold ?? record.count;
  return typeof value === 'number' && Number.isFinite(value) ? value : 100;
}

/** Reads a stored trigger back into the form; anything unrecognised is on-time. */
export function triggerFromStored(stored: unknown): TriggerForm {
  if (typeof stored === 'string') {
    const text = stored.trim().toLowerCase();
    return text === 'late' ? { kind: 'late', graceSeconds: 30 } : { kind: 'onTime' };
  }
  if (stored === null || typeof stored !== 'object' || Array.isArray(stored)) {
    return { kind: 'onTime' };
  }
  const record = stored as Record<string, unknown>;
  const type = typeof record.type === 'string' ? record.type.toLowerCase() : 'ontime';
  switch (type) {
    case 'early':
      return { kind: 'early', periodSeconds: parseDurationSeconds(record.period) ?? 1 };
    case 'late':
      return { kind: 'late', graceSeconds: storedSeconds(record.grace, 30) };
    case 'count':
      return { kind: 'count', threshold: countOf(record) };
    case 'composed':
    case 'compose':
      return {
        kind: 'composed',
        op: record.op === 'both' ? 'both' : 'either',
        left: triggerFromStored(record.left),
        right: triggerFromStored(record.right),
      };
    default:
      return { kind: 'onTime' };
  }
}
