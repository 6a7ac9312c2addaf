import { message, type Message } from '../../../lib/message';

// The raw operator types a streaming chain may hold, with their fields and extra rules.
// The server checks chains against the same catalogue.

export type FieldKind =
  'string' | 'number' | 'boolean' | 'any' | 'stringOrNumber' | 'stringMap' | 'objects' | 'strings';

export interface FieldRule {
  name: string;
  kind: FieldKind;
  required?: boolean;
  /** Other names accepted for the field; they are stored under `name`. */
  aliases?: string[];
}

type Op = Record<string, unknown>;

/** An extra rule: an error message (its text starts with the operator's number and type), or undefined when the operator passes. */
export type ExtraRule = (op: Op) => Message | undefined;

export interface OperatorType {
  name: string;
  fields: FieldRule[];
  extra?: ExtraRule;
}

const req = (name: string, kind: FieldKind = 'string'): FieldRule => ({
  name,
  kind,
  required: true,
});
const opt = (name: string, kind: FieldKind = 'string'): FieldRule => ({ name, kind });

function text(op: Op, key: string): string {
  const value = op[key];
  return typeof value === 'string' ? value : '';
}

const blank = (value: string): boolean => value.trim() === '';

function oneOf(op: Op, key: string, allowed: string[], message: Message): Message | undefined {
  const value = op[key];
  if (typeof value !== 'string') return undefined;
  return allowed.includes(value.toLowerCase()) ? undefined : message;
}

const orderingAndFailure: ExtraRule = (op) =>
  oneOf(
    op,
    'ordering',
    ['preserve_input', 'unordered'],
    message(
      'agents.streaming.rule.ordering',
      'Operator #{{n}} ({{type}}): ordering must be PRESERVE_INPUT or UNORDERED',
    ),
  ) ??
  oneOf(
    op,
    'onFailure',
    ['emit_error', 'drop', 'pass_through'],
    message(
      'agents.streaming.rule.onFailure',
      'Operator #{{n}} ({{type}}): onFailure must be EMIT_ERROR, DROP or PASS_THROUGH',
    ),
  );

const CONCURRENCY: FieldRule[] = [
  opt('parallelism', 'number'),
  opt('queueSize', 'number'),
  opt('timeoutMs', 'number'),
  opt('maxRetries', 'number'),
  opt('retryBackoffMs', 'number'),
  opt('ordering'),
  opt('onFailure'),
];

const REDUCE_FUNCTIONS = ['sum', 'min', 'max', 'first', 'last', 'count', 'concat'];

const reduceRule: ExtraRule = (op) => {
  const fn = text(op, 'function').toLowerCase();
  if (!REDUCE_FUNCTIONS.includes(fn)) {
    return message(
      'agents.streaming.rule.reduceFunction',
      'Operator #{{n}} ({{type}}): function must be one of sum, min, max, first, last, count, concat',
    );
  }
  return fn !== 'count' && !('field' in op)
    ? message(
        'agents.streaming.rule.reduceField',
        'Operator #{{n}} ({{type}}): function {{fn}} needs "field"',
        { fn },
      )
    : undefined;
};

const dedupRule: ExtraRule = (op) => {
  const key = op.key;
  if (typeof key === 'string' && !blank(key)) return undefined;
  if (Array.isArray(key) && key.length > 0) return undefined;
  return message(
    'agents.streaming.rule.dedupKey',
    'Operator #{{n}} ({{type}}): key must be a non-blank string or a non-empty list',
  );
};

const branchRule: ExtraRule = (op) => {
  const branches = Array.isArray(op.branches) ? (op.branches as unknown[]) : [];
  const bad = branches.some((branch) => {
    if (branch === null || typeof branch !== 'object' || Array.isArray(branch)) return true;
    const b = branch as Op;
    return blank(text(b, 'condition')) || blank(text(b, 'topic'));
  });
  return bad
    ? message(
        'agents.streaming.rule.branch',
        'Operator #{{n}} ({{type}}): each branch needs a non-blank "condition" and "topic"',
      )
    : undefined;
};

const banditRule: ExtraRule = (op) => {
  const policy = oneOf(
    op,
    'policy',
    ['ucb1', 'epsilon_greedy', 'epsilon-greedy', 'epsilongreedy'],
    message(
      'agents.streaming.rule.policy',
      'Operator #{{n}} ({{type}}): policy must be ucb1 or epsilon_greedy',
    ),
  );
  if (policy) return policy;
  const epsilon = op.epsilon;
  return typeof epsilon === 'number' && (epsilon < 0 || epsilon > 1)
    ? message(
        'agents.streaming.rule.epsilon',
        'Operator #{{n}} ({{type}}): epsilon must be within [0, 1]',
      )
    : undefined;
};

const TIMERS = [
  'processing',
  'processing_time',
  'processingtime',
  'wall',
  'wallclock',
  'event',
  'event_time',
  'eventtime',
];

const processRule: ExtraRule = (op) =>
  oneOf(
    op,
    'timer',
    TIMERS,
    message(
      'agents.streaming.rule.timer',
      'Operator #{{n}} ({{type}}): timer must be processing or event',
    ),
  ) ??
  oneOf(
    op,
    'onTimeout',
    ['emit', 'drop', 'none', 'noop'],
    message(
      'agents.streaming.rule.onTimeout',
      'Operator #{{n}} ({{type}}): onTimeout must be emit, drop, none or noop',
    ),
  ) ??
  (typeof op.timeout === 'number' && op.timeout <= 0
    ? message(
        'agents.streaming.rule.timeout',
        'Operator #{{n}} ({{type}}): timeout must be positive',
      )
    : undefined);

export const OPERATOR_CATALOG: readonly OperatorType[] = [
  { name: 'filter', fields: [req('condition')] },
  {
    name: 'map',
    fields: [opt('fields', 'stringMap'), opt('targetType')],
    extra: (op) =>
      'fields' in op || 'targetType' in op
        ? undefined
        : message(
            'agents.streaming.rule.mapEmpty',
            'Operator #{{n}} ({{type}}): map operator does nothing — provide a "fields" object (e.g. {"out":"value"}) or a "targetType" string',
          ),
  },
  { name: 'flatMap', fields: [req('splitField')] },
  { name: 'keyBy', fields: [req('field')] },
  {
    name: 'window',
    fields: [
      req('spec'),
      opt('aggregations', 'stringMap'),
      opt('outputTopic'),
      opt('trigger', 'any'),
    ],
  },
  {
    name: 'cep',
    fields: [req('sequence', 'objects'), opt('within', 'stringOrNumber'), opt('name')],
  },
  { name: 'enrich', fields: [req('lookupTopic'), req('keyField'), opt('leftTopicHint')] },
  {
    name: 'enrichAsync',
    fields: [req('url'), ...CONCURRENCY],
    extra: (op) =>
      blank(text(op, 'url'))
        ? message('agents.streaming.rule.url', 'Operator #{{n}} ({{type}}): url must not be blank')
        : orderingAndFailure(op),
  },
  { name: 'branch', fields: [req('branches', 'objects')], extra: branchRule },
  {
    name: 'broadcastJoin',
    fields: [
      req('joinKeyField'),
      opt('streamingTopic'),
      opt('name'),
      opt('maxBytes', 'number'),
      opt('refreshMode'),
      opt('intervalMillis', 'number'),
    ],
    extra: (op) =>
      oneOf(
        op,
        'refreshMode',
        ['cdc', 'periodic', 'explicit'],
        message(
          'agents.streaming.rule.refreshMode',
          'Operator #{{n}} ({{type}}): refreshMode must be cdc, periodic or explicit',
        ),
      ),
  },
  {
    name: 'cdcJoin',
    fields: [
      req('source'),
      { name: 'joinKey', kind: 'string', aliases: ['keyField'] },
      opt('table'),
      opt('stateBackend'),
    ],
    extra: (op) =>
      blank(text(op, 'joinKey'))
        ? message(
            'agents.streaming.rule.joinKey',
            'Operator #{{n}} ({{type}}): joinKey (or keyField) must not be blank',
          )
        : undefined,
  },
  {
    name: 'mapLlm',
    fields: [
      req('prompt'),
      req('outputField'),
      opt('model'),
      opt('temperature', 'number'),
      opt('maxTokens', 'number'),
      ...CONCURRENCY,
      opt('maxCallsPerSec', 'number'),
    ],
    extra: orderingAndFailure,
  },
  {
    name: 'extract',
    fields: [
      req('instruction'),
      req('schema', 'stringMap'),
      opt('model'),
      opt('temperature', 'number'),
      opt('maxTokens', 'number'),
      opt('parallelism', 'number'),
      opt('ordering'),
      opt('onFailure'),
    ],
    extra: orderingAndFailure,
  },
  {
    name: 'mcpCall',
    fields: [
      req('tool'),
      opt('args', 'any'),
      opt('outputField'),
      opt('idempotencyKey'),
      opt('idempotencyToken'),
      ...CONCURRENCY,
    ],
    extra: (op: Op): Message | undefined => {
      const args = op.args;
      const isObject = args !== null && typeof args === 'object' && !Array.isArray(args);
      return 'args' in op && !isObject
        ? message(
            'agents.streaming.rule.args',
            'Operator #{{n}} ({{type}}): args must be an object',
          )
        : orderingAndFailure(op);
    },
  },
  {
    name: 'mlPredict',
    fields: [req('model'), req('inputFields', 'strings'), req('outputField'), ...CONCURRENCY],
  },
  {
    name: 'mlTrain',
    fields: [
      req('model'),
      req('inputFields', 'strings'),
      req('labelField'),
      opt('labelThreshold', 'number'),
      opt('outputTensorName'),
      opt('retrainEvery', 'number'),
      opt('minRows', 'number'),
      opt('maxBuffer', 'number'),
    ],
  },
  {
    name: 'bandit',
    fields: [
      req('arms', 'strings'),
      opt('policy'),
      opt('epsilon', 'number'),
      opt('contextField'),
      opt('armField'),
      opt('rewardField'),
      opt('outputField'),
      opt('dropRewardEvents', 'boolean'),
    ],
    extra: banditRule,
  },
  {
    name: 'wasm',
    fields: [req('module'), ...CONCURRENCY],
  },
  {
    name: 'publish',
    fields: [
      req('platforms', 'objects'),
      opt('outputField'),
      opt('idempotencyKey'),
      opt('idempotencyToken'),
      ...CONCURRENCY,
    ],
    extra: orderingAndFailure,
  },
  { name: 'explode', fields: [req('arrayField'), req('elementField')] },
  {
    name: 'reduce',
    fields: [req('function'), opt('field'), opt('key'), opt('outputField'), opt('separator')],
    extra: reduceRule,
  },
  {
    name: 'aggregate',
    fields: [req('aggregations', 'stringMap'), opt('key')],
    extra: (op: Op): Message | undefined => {
      const aggs = op.aggregations as Record<string, unknown>;
      return Object.keys(aggs).length === 0
        ? message(
            'agents.streaming.rule.aggregations',
            'Operator #{{n}} ({{type}}): aggregations must not be empty',
          )
        : undefined;
    },
  },
  { name: 'dedup', fields: [req('key', 'any'), opt('window', 'stringOrNumber')], extra: dedupRule },
  {
    name: 'join',
    fields: [
      req('leftTopic'),
      req('rightTopic'),
      req('window', 'stringOrNumber'),
      opt('on'),
      opt('joinType'),
      opt('outputTopic'),
    ],
    extra: (op) =>
      oneOf(
        op,
        'joinType',
        ['inner', 'left', 'right', 'full'],
        message(
          'agents.streaming.rule.joinType',
          'Operator #{{n}} ({{type}}): joinType must be inner, left, right or full',
        ),
      ),
  },
  {
    name: 'process',
    fields: [
      req('timeout', 'stringOrNumber'),
      opt('key'),
      opt('timer'),
      opt('reset', 'boolean'),
      opt('passThrough', 'boolean'),
      opt('onTimeout'),
      opt('outputType'),
      opt('stateFields', 'strings'),
      opt('outputTopic'),
    ],
    extra: processRule,
  },
];

const TYPE_ALIASES: Record<string, string> = {
  flat_map: 'flatMap',
  key_by: 'keyBy',
  pattern: 'cep',
  enrich_async: 'enrichAsync',
  broadcast_join: 'broadcastJoin',
  cdc_join: 'cdcJoin',
  stream_table_cdc_join: 'cdcJoin',
  map_llm: 'mapLlm',
  mcp_call: 'mcpCall',
  ml_predict: 'mlPredict',
  ml_train: 'mlTrain',
  fanout: 'explode',
  distinct: 'dedup',
};

/** The catalogue entry for a stored type: any case, "-" read as "_", aliases resolved. */
export function findOperatorType(type: string): OperatorType | undefined {
  const key = type.toLowerCase().replaceAll('-', '_');
  const name = TYPE_ALIASES[key];
  return OPERATOR_CATALOG.find((entry) =>
    name ? entry.name === name : entry.name.toLowerCase() === key,
  );
}
