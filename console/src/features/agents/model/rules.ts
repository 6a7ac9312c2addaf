/** Rules of rule-based agents: the stored form, the editing form and the conversions between. */

export type ConditionOperator =
  '>' | '<' | '>=' | '<=' | '==' | '!=' | 'contains' | 'matches' | 'IN';

export const CONDITION_OPERATORS: readonly ConditionOperator[] = [
  '>',
  '<',
  '>=',
  '<=',
  '==',
  '!=',
  'contains',
  'matches',
  'IN',
];

export type StateOperation = 'set' | 'increment' | 'decrement' | 'clear';

export interface EmitAction {
  type: 'emit';
  target: string;
  data: Record<string, unknown>;
  label: string;
}

export interface StateAction {
  type: 'set_state';
  key: string;
  value: string;
  operation: StateOperation;
  label: string;
}

export type RuleAction = EmitAction | StateAction;

export interface StoredRule {
  condition: string;
  label: string;
  priority: number;
  actions: RuleAction[];
}

export interface ConditionRow {
  field: string;
  operator: ConditionOperator;
  value: string;
  logic: 'AND' | 'OR';
}

export interface EditingRule extends StoredRule {
  conditions: ConditionRow[];
  isDefault: boolean;
}

export const DEFAULT_CONDITION = 'default';
export const DEFAULT_RULES_TEXT = '[{"condition": "amount > 100", "action": "emit"}]';

const NUMBER = /^-?\d+(\.\d+)?$/;

/** A row's value as it goes into the condition text. */
function conditionValue(operator: ConditionOperator, value: string): string {
  if (operator === 'IN') return value.startsWith('[') ? value : `[${value}]`;
  if (operator === 'matches') return value.startsWith('"') ? value : `"${value}"`;
  if (NUMBER.test(value) || value === 'true' || value === 'false') return value;
  if (value.startsWith('"') || value.startsWith("'")) return value;
  return `"${value}"`;
}

/** The condition text of the rows: "true" for none; rows after the first joined by their logic. */
export function buildCondition(rows: readonly ConditionRow[]): string {
  if (rows.length === 0) return 'true';
  return rows
    .map((row, index) => {
      const text = `${row.field} ${row.operator} ${conditionValue(row.operator, row.value)}`;
      return index === 0 ? text : `${row.logic || 'AND'} ${text}`;
    })
    .join(' ');
}

export function emptyCondition(): ConditionRow {
  return { field: '', operator: '==', value: '', logic: 'AND' };
}

export function emitAction(target: string): EmitAction {
  return { type: 'emit', target, data: {}, label: '' };
}

export function stateAction(): StateAction {
  return { type: 'set_state', key: '', value: '1', operation: 'increment', label: '' };
}

export function newRule(defaultOutputTopic: string): EditingRule {
  const conditions = [emptyCondition()];
  return {
    condition: buildCondition(conditions),
    label: '',
    priority: 0,
    actions: [emitAction(defaultOutputTopic)],
    conditions,
    isDefault: false,
  };
}

export function newDefaultRule(defaultOutputTopic: string): EditingRule {
  return {
    condition: DEFAULT_CONDITION,
    label: 'Default (no other rule matched)',
    priority: -1,
    actions: [emitAction(defaultOutputTopic)],
    conditions: [],
    isDefault: true,
  };
}

function str(value: unknown): string {
  if (typeof value === 'string') return value;
  return typeof value === 'number' || typeof value === 'boolean' ? String(value) : '';
}

function record(value: unknown): Record<string, unknown> {
  return value !== null && typeof value === 'object' && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : {};
}

const OPERATIONS: readonly StateOperation[] = ['set', 'increment', 'decrement', 'clear'];

function readAction(raw: unknown, ruleTarget: string): RuleAction {
  const action = record(raw);
  if (action.type === 'set_state') {
    const op = action.operation as StateOperation;
    return {
      type: 'set_state',
      key: str(action.key),
      value: str(action.value),
      operation: OPERATIONS.includes(op) ? op : 'set',
      label: str(action.label),
    };
  }
  return {
    type: 'emit',
    target: str(action.target) || ruleTarget,
    data: record(action.data),
    label: str(action.label),
  };
}

/** A stored rule (or an older one with an `action` string and a rule-level `target`) for editing. */
export function toEditingRule(raw: unknown): EditingRule {
  const rule = record(raw);
  const condition = str(rule.condition) || 'true';
  const target = str(rule.target).trim();
  let actions: RuleAction[];
  if (Array.isArray(rule.actions) && rule.actions.length > 0)
    actions = rule.actions.map((a) => readAction(a, target));
  else if (typeof rule.action === 'string')
    actions = [{ type: 'emit', target, data: { reason: rule.action }, label: rule.action }];
  else actions = [emitAction(target)];
  const priority = typeof rule.priority === 'number' ? rule.priority : 0;
  return {
    condition,
    label: str(rule.label) || condition,
    priority,
    actions,
    conditions: [],
    isDefault: condition === DEFAULT_CONDITION,
  };
}

export function toEditingRules(raw: unknown): EditingRule[] {
  return Array.isArray(raw) ? raw.map(toEditingRule) : [];
}

function storedAction(action: RuleAction): RuleAction {
  if (action.type === 'set_state')
    return {
      type: 'set_state',
      key: action.key,
      value: action.value,
      operation: action.operation || 'set',
      label: action.label,
    };
  return { type: 'emit', target: action.target, data: action.data ?? {}, label: action.label };
}

/** The form the server stores: the fallback's condition is "default", others their text. */
export function toStoredRule(rule: EditingRule): StoredRule {
  const condition = rule.isDefault
    ? DEFAULT_CONDITION
    : rule.condition || buildCondition(rule.conditions);
  return {
    condition,
    label: rule.label,
    priority: rule.priority,
    actions: rule.actions.map(storedAction),
  };
}

export function toStoredRules(rules: readonly EditingRule[]): StoredRule[] {
  return rules.map(toStoredRule);
}
