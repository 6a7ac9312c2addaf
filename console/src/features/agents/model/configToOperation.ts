import { parseAggregation, parseDurationSeconds, parseWindowSpec } from './durations';
import { clampParallelism } from './operationToConfig';
import {
  defaultSettings,
  defaultStreamingSpec,
  type Operator,
  type OnFailure,
  type Ordering,
  type StreamingSpec,
} from './streamingTypes';
import { triggerFromStored } from './triggers';

// Stored agent configuration → spec. The first recognised shape wins; a chain of several
// operators is also kept verbatim as `rawOperators`.

function isObject(value: unknown): value is Record<string, unknown> {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

function str(value: unknown, fallback = ''): string {
  return typeof value === 'string' ? value : fallback;
}

function num(value: unknown, fallback: number): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}

function joined(value: unknown, fallback: string): string {
  if (Array.isArray(value)) return value.map((item) => String(item)).join(', ');
  return typeof value === 'string' ? value : fallback;
}

function onFailure(value: unknown): OnFailure {
  const text = str(value).toUpperCase();
  return text === 'DROP' || text === 'PASS_THROUGH' ? text : 'EMIT_ERROR';
}

function ordering(value: unknown): Ordering {
  return str(value).toUpperCase() === 'UNORDERED' ? 'UNORDERED' : 'PRESERVE_INPUT';
}

function cepSpec(pattern: Record<string, unknown>): StreamingSpec {
  const sequence = Array.isArray(pattern.sequence) ? pattern.sequence.filter(isObject) : [];
  const steps = sequence.map((step) => ({
    match: str(step.match, 'true'),
    times: Math.max(1, Math.floor(num(step.times, 1))),
    withinSeconds: step.within === undefined ? 0 : (parseDurationSeconds(step.within) ?? 0),
  }));
  return {
    kind: 'cep',
    cep: {
      name: str(pattern.name, 'pattern') || 'pattern',
      steps: steps.length > 0 ? steps : defaultSettings('cep').steps,
      action: str(pattern.action, 'emit(ALERT)') || 'emit(ALERT)',
    },
  };
}

type Reader = (op: Operator, all: Operator[]) => StreamingSpec;

const BY_TYPE: [string, Reader][] = [
  [
    'broadcastJoin',
    (op) => {
      const d = defaultSettings('broadcastJoin');
      const millis = num(op.intervalMillis, d.intervalSeconds * 1000);
      return {
        kind: 'broadcastJoin',
        broadcastJoin: {
          name: str(op.name, d.name) || d.name,
          streamingTopic: str(op.streamingTopic),
          joinKeyField: str(op.joinKeyField, d.joinKeyField) || d.joinKeyField,
          refreshMode:
            op.refreshMode === 'periodic' || op.refreshMode === 'cdc' ? op.refreshMode : 'explicit',
          intervalSeconds: Math.max(1, Math.round(millis / 1000)),
          maxBytes: num(op.maxBytes, d.maxBytes),
        },
      };
    },
  ],
  [
    'cdcJoin',
    (op) => {
      const cdc = { sourceId: str(op.source), joinKey: str(op.joinKey ?? op.keyField, 'id') };
      const table = str(op.table);
      const backend = str(op.stateBackend);
      return {
        kind: 'cdcJoin',
        cdcJoin: {
          ...cdc,
          ...(table ? { table } : {}),
          ...(backend ? { stateBackend: backend } : {}),
        },
      };
    },
  ],
  [
    'mlPredict',
    (op) => ({
      kind: 'mlPredict',
      mlPredict: {
        model: str(op.model),
        inputFields: joined(op.inputFields, ''),
        outputField: str(op.outputField, 'prediction') || 'prediction',
        onFailure: onFailure(op.onFailure),
      },
    }),
  ],
  [
    'wasm',
    (op) => ({
      kind: 'wasm',
      wasm: { module: str(op.module), onFailure: onFailure(op.onFailure) },
    }),
  ],
  [
    'bandit',
    (op) => {
      const d = defaultSettings('bandit');
      const policy = str(op.policy).toLowerCase().replace('-', '_');
      return {
        kind: 'bandit',
        bandit: {
          arms: joined(op.arms, d.arms),
          policy:
            policy === 'epsilon_greedy' || policy === 'epsilongreedy' ? 'epsilon_greedy' : 'ucb1',
          epsilon: num(op.epsilon, d.epsilon),
          contextField: str(op.contextField, d.contextField) || d.contextField,
          armField: str(op.armField, d.armField) || d.armField,
          rewardField: str(op.rewardField, d.rewardField) || d.rewardField,
          outputField: str(op.outputField, d.outputField) || d.outputField,
          dropRewardEvents: op.dropRewardEvents === true,
        },
      };
    },
  ],
  [
    'enrichAsync',
    (op) => {
      const d = defaultSettings('asyncEnrich');
      return {
        kind: 'asyncEnrich',
        asyncEnrich: {
          url: str(op.url),
          parallelism: num(op.parallelism, d.parallelism),
          timeoutMs: num(op.timeoutMs, d.timeoutMs),
          maxRetries: num(op.maxRetries, d.maxRetries),
          queueSize: num(op.queueSize, d.queueSize),
          ordering: ordering(op.ordering),
          onFailure: onFailure(op.onFailure),
        },
      };
    },
  ],
  [
    'enrich',
    (op, all) => {
      const window = all.find((other) => other.type === 'window');
      return {
        kind: 'join',
        join: {
          leftTopic: str(op.leftTopicHint),
          rightTopic: str(op.lookupTopic),
          joinKey: str(op.keyField, 'id'),
          windowSeconds: window ? parseWindowSpec(window.spec).sizeSeconds : 60,
        },
      };
    },
  ],
];

function windowSpec(op: Operator, keyField: string | undefined): StreamingSpec {
  const aggs = isObject(op.aggregations) ? Object.entries(op.aggregations) : [];
  const [output, expression] = aggs[0] ?? ['count', 'count()'];
  const { aggregator, field } = parseAggregation(expression);
  const window = {
    ...parseWindowSpec(op.spec),
    aggregator,
    outputField: output,
    ...(field ? { aggregateField: field } : {}),
    ...(keyField ? { keyField } : {}),
  };
  const trigger = triggerFromStored(op.trigger);
  return { kind: 'window', window: trigger.kind === 'onTime' ? window : { ...window, trigger } };
}

function mapSpec(op: Operator): StreamingSpec {
  const source = isObject(op.fields) ? op.fields : isObject(op.mappings) ? op.mappings : {};
  const rows = Object.entries(source).map(([outputField, expression]) => ({
    outputField,
    expression: typeof expression === 'string' ? expression : JSON.stringify(expression),
  }));
  return {
    kind: 'map',
    map: { expressions: rows.length > 0 ? rows : [{ outputField: 'out', expression: 'value' }] },
  };
}

function iterativeSpec(op: Operator): StreamingSpec {
  const d = defaultSettings('iterative');
  return {
    kind: 'iterative',
    iterative: {
      maxIterations: num(op.maxIterations, d.maxIterations),
      convergenceThreshold: num(op.convergenceThreshold, d.convergenceThreshold),
      externalSignalTopic: str(op.externalSignalTopic),
      operatorId: str(op.operatorId, d.operatorId) || d.operatorId,
    },
  };
}

function scan(operators: Operator[]): StreamingSpec | undefined {
  let keyField: string | undefined;
  for (const op of operators) {
    if (op.type === 'keyBy') keyField = str(op.field) || undefined;
    else if (op.type === 'window') return windowSpec(op, keyField);
    else if (op.type === 'filter')
      return { kind: 'filter', filter: { condition: str(op.condition) } };
    else if (op.type === 'map') return mapSpec(op);
    else if (op.type === 'iterative') return iterativeSpec(op);
  }
  return undefined;
}

function recognise(operators: Operator[], patterns: Operator[]): StreamingSpec {
  const first = patterns[0];
  if (first) return cepSpec(first);
  for (const [type, read] of BY_TYPE) {
    const op = operators.find((candidate) => candidate.type === type);
    if (op) return read(op, operators);
  }
  return scan(operators) ?? defaultStreamingSpec('window');
}

/** The spec for a stored configuration; the operators are kept verbatim when there are several. */
export function configToSpec(config: Record<string, unknown> | null | undefined): StreamingSpec {
  const source = config ?? {};
  const operators = Array.isArray(source.operators) ? source.operators.filter(isObject) : [];
  const patterns = Array.isArray(source.patterns) ? source.patterns.filter(isObject) : [];
  const spec = recognise(operators, patterns);
  const lastName = str(operators[operators.length - 1]?.name);
  const patternName = str(patterns[0]?.name);
  const name = lastName || (patternName !== 'pattern' ? patternName : '');
  if (name) spec.name = name;
  const parallelism = clampParallelism(source.parallelism);
  if (parallelism !== undefined) spec.parallelism = parallelism;
  if (operators.length > 1) spec.rawOperators = structuredClone(operators);
  return spec;
}
