import { formatAggregation, formatWindowSpec, type Aggregator } from './durations';
import { triggerToStored } from './triggers';
import {
  defaultSettings,
  type Operator,
  type StreamingConfig,
  type StreamingKind,
  type StreamingSpec,
} from './streamingTypes';

// Spec → stored agent configuration (`operators`, `patterns`, `parallelism`).

function filled(value: string | undefined): string | undefined {
  const text = value?.trim();
  return text ? text : undefined;
}

function whole(value: number, min: number, fallback: number): number {
  return Math.max(min, Number.isFinite(value) ? Math.floor(value) : fallback);
}

function list(text: string): string[] {
  return text
    .split(',')
    .map((item) => item.trim())
    .filter((item) => item !== '');
}

function keyBy(field: string | undefined): Operator[] {
  const key = filled(field);
  return key ? [{ type: 'keyBy', field: key }] : [];
}

function aggregations(
  aggregator: Aggregator,
  field: string | undefined,
  output: string | undefined,
): Record<string, string> {
  return { [filled(output) ?? aggregator]: formatAggregation(aggregator, field) };
}

function settings<K extends StreamingKind>(spec: StreamingSpec, kind: K) {
  return (spec[kind] ?? defaultSettings(kind)) as NonNullable<StreamingSpec[K]>;
}

type Built = { operators: Operator[]; patterns?: Operator[] };
type Builder = (spec: StreamingSpec) => Built;

const BUILDERS: Record<StreamingKind, Builder> = {
  window: (spec) => {
    const w = settings(spec, 'window');
    const op: Operator = {
      type: 'window',
      spec: formatWindowSpec(w),
      aggregations: aggregations(w.aggregator, w.aggregateField, w.outputField),
    };
    const trigger = w.trigger && triggerToStored(w.trigger);
    if (trigger) op.trigger = trigger;
    return { operators: [...keyBy(w.keyField), op] };
  },
  join: (spec) => {
    const j = settings(spec, 'join');
    const operators: Operator[] = [
      {
        type: 'enrich',
        lookupTopic: j.rightTopic,
        keyField: j.joinKey,
        leftTopicHint: j.leftTopic,
      },
    ];
    if (j.windowSeconds > 0) {
      const size = whole(j.windowSeconds, 1, 60);
      operators.push({
        type: 'window',
        spec: `tumbling(${size}s)`,
        aggregations: { count: 'count()' },
      });
    }
    return { operators };
  },
  broadcastJoin: (spec) => {
    const b = settings(spec, 'broadcastJoin');
    const op: Operator = {
      type: 'broadcastJoin',
      name: filled(b.name) ?? 'dim',
      joinKeyField: filled(b.joinKeyField) ?? 'id',
      refreshMode: b.refreshMode,
    };
    const topic = filled(b.streamingTopic);
    if (topic) op.streamingTopic = topic;
    if (b.refreshMode === 'periodic') op.intervalMillis = whole(b.intervalSeconds, 1, 30) * 1000;
    if (b.maxBytes > 0) op.maxBytes = Math.floor(b.maxBytes);
    return { operators: [op] };
  },
  cdcJoin: (spec) => {
    const c = settings(spec, 'cdcJoin');
    const op: Operator = { type: 'cdcJoin', source: c.sourceId, joinKey: c.joinKey };
    const table = filled(c.table);
    const backend = filled(c.stateBackend);
    if (table) op.table = table;
    if (backend) op.stateBackend = backend;
    return { operators: [op] };
  },
  aggregate: (spec) => {
    const a = settings(spec, 'aggregate');
    const op: Operator = {
      type: 'window',
      spec: 'tumbling(1s)',
      aggregations: aggregations(a.aggregator, a.aggregateField, a.outputField),
    };
    return { operators: [...keyBy(a.keyField), op] };
  },
  map: (spec) => {
    const fields: Record<string, string> = {};
    for (const row of settings(spec, 'map').expressions) {
      const out = filled(row.outputField);
      const expression = filled(row.expression);
      if (out && expression) fields[out] = expression;
    }
    return { operators: [{ type: 'map', fields }] };
  },
  filter: (spec) => ({
    operators: [{ type: 'filter', condition: settings(spec, 'filter').condition }],
  }),
  cep: (spec) => {
    const c = settings(spec, 'cep');
    const sequence = c.steps.map((step) => {
      const out: Operator = { match: step.match };
      if (step.times > 1) out.times = Math.floor(step.times);
      if (step.withinSeconds > 0) out.within = `${whole(step.withinSeconds, 1, 60)}s`;
      return out;
    });
    const pattern = {
      name: filled(c.name) ?? 'pattern',
      sequence,
      action: filled(c.action) ?? 'emit(ALERT)',
    };
    return { operators: [], patterns: [pattern] };
  },
  iterative: (spec) => {
    const i = settings(spec, 'iterative');
    const threshold = Number.isFinite(i.convergenceThreshold) ? i.convergenceThreshold : 0.001;
    const op: Operator = {
      type: 'iterative',
      operatorId: filled(i.operatorId) ?? 'iter-loop',
      maxIterations: whole(i.maxIterations, 1, 50),
      convergenceThreshold: Math.max(0, threshold),
    };
    const signal = filled(i.externalSignalTopic);
    if (signal) op.externalSignalTopic = signal;
    return { operators: [op] };
  },
  asyncEnrich: (spec) => {
    const a = settings(spec, 'asyncEnrich');
    const op: Operator = {
      type: 'enrichAsync',
      url: a.url,
      parallelism: whole(a.parallelism, 1, 10),
      timeoutMs: whole(a.timeoutMs, 1, 5000),
      maxRetries: whole(a.maxRetries, 0, 2),
      queueSize: whole(a.queueSize, 1, 1000),
      ordering: a.ordering,
      onFailure: a.onFailure,
    };
    return { operators: [op] };
  },
  bandit: (spec) => {
    const b = settings(spec, 'bandit');
    const greedy = b.policy === 'epsilon_greedy';
    const op: Operator = {
      type: 'bandit',
      arms: list(b.arms),
      policy: greedy ? 'epsilon_greedy' : 'ucb1',
      contextField: filled(b.contextField) ?? 'context',
      armField: filled(b.armField) ?? 'arm',
      rewardField: filled(b.rewardField) ?? 'reward',
      outputField: filled(b.outputField) ?? 'recommendedArm',
    };
    if (greedy) op.epsilon = b.epsilon;
    if (b.dropRewardEvents) op.dropRewardEvents = true;
    return { operators: [op] };
  },
  mlPredict: (spec) => {
    const m = settings(spec, 'mlPredict');
    const op: Operator = {
      type: 'mlPredict',
      model: m.model,
      inputFields: list(m.inputFields),
      outputField: filled(m.outputField) ?? 'prediction',
      onFailure: m.onFailure,
    };
    return { operators: [op] };
  },
  wasm: (spec) => {
    const w = settings(spec, 'wasm');
    return { operators: [{ type: 'wasm', module: w.module, onFailure: w.onFailure }] };
  },
};

/** Parallelism as stored: floored, 1 to 64; undefined when unset or not a number. */
export function clampParallelism(value: unknown): number | undefined {
  if (typeof value !== 'number' || !Number.isFinite(value)) return undefined;
  return Math.min(64, Math.max(1, Math.floor(value)));
}

/** The agent configuration keys a spec stands for. */
export function specToConfig(spec: StreamingSpec): StreamingConfig {
  const parallelism = clampParallelism(spec.parallelism);
  if (spec.rawOperators) {
    const config: StreamingConfig = { operators: structuredClone(spec.rawOperators) };
    if (parallelism !== undefined) config.parallelism = parallelism;
    return config;
  }
  const built = BUILDERS[spec.kind](spec);
  const name = filled(spec.name);
  if (name) {
    const last = built.operators[built.operators.length - 1];
    if (last) last.name = name;
    const pattern = built.patterns?.[0];
    if (pattern) pattern.name = name;
  }
  const config: StreamingConfig = { operators: built.operators };
  if (built.patterns) config.patterns = built.patterns;
  if (parallelism !== undefined) config.parallelism = parallelism;
  return config;
}
