import type { Aggregator, WindowType } from './durations';
import type { TriggerForm } from './triggers';

// The editing model of a streaming agent: one structured operation, or a chain kept verbatim.

export type StreamingKind =
  | 'window'
  | 'join'
  | 'broadcastJoin'
  | 'cdcJoin'
  | 'aggregate'
  | 'map'
  | 'filter'
  | 'cep'
  | 'iterative'
  | 'asyncEnrich'
  | 'bandit'
  | 'mlPredict'
  | 'wasm';

export const STREAMING_KINDS: readonly StreamingKind[] = [
  'window',
  'join',
  'broadcastJoin',
  'cdcJoin',
  'aggregate',
  'map',
  'filter',
  'cep',
  'iterative',
  'asyncEnrich',
  'bandit',
  'mlPredict',
  'wasm',
];

export type Ordering = 'PRESERVE_INPUT' | 'UNORDERED';
export type OnFailure = 'EMIT_ERROR' | 'DROP' | 'PASS_THROUGH';
export type RefreshMode = 'explicit' | 'periodic' | 'cdc';
export type BanditPolicy = 'ucb1' | 'epsilon_greedy';

export interface WindowSettings {
  type: WindowType;
  sizeSeconds: number;
  slideSeconds?: number;
  sessionGapSeconds?: number;
  keyField?: string;
  aggregator: Aggregator;
  aggregateField?: string;
  outputField?: string;
  trigger?: TriggerForm;
}

export interface JoinSettings {
  leftTopic: string;
  rightTopic: string;
  joinKey: string;
  windowSeconds: number;
}

export interface BroadcastJoinSettings {
  name: string;
  streamingTopic: string;
  joinKeyField: string;
  refreshMode: RefreshMode;
  intervalSeconds: number;
  maxBytes: number;
}

export interface CdcJoinSettings {
  sourceId: string;
  joinKey: string;
  table?: string;
  stateBackend?: string;
}

export interface AggregateSettings {
  aggregator: Aggregator;
  aggregateField?: string;
  keyField?: string;
  outputField?: string;
}

export interface MapRow {
  outputField: string;
  expression: string;
}

export interface MapSettings {
  expressions: MapRow[];
}

export interface FilterSettings {
  condition: string;
}

export interface CepStep {
  match: string;
  times: number;
  withinSeconds: number;
}

export interface CepSettings {
  name: string;
  steps: CepStep[];
  action: string;
}

export interface IterativeSettings {
  maxIterations: number;
  convergenceThreshold: number;
  externalSignalTopic: string;
  operatorId: string;
}

export interface AsyncEnrichSettings {
  url: string;
  parallelism: number;
  timeoutMs: number;
  maxRetries: number;
  queueSize: number;
  ordering: Ordering;
  onFailure: OnFailure;
}

export interface BanditSettings {
  arms: string;
  policy: BanditPolicy;
  epsilon: number;
  contextField: string;
  armField: string;
  rewardField: string;
  outputField: string;
  dropRewardEvents: boolean;
}

export interface MlPredictSettings {
  model: string;
  inputFields: string;
  outputField: string;
  onFailure: OnFailure;
}

export interface WasmSettings {
  module: string;
  onFailure: OnFailure;
}

export type Operator = Record<string, unknown>;

export interface StreamingSpec {
  kind: StreamingKind;
  window?: WindowSettings;
  join?: JoinSettings;
  broadcastJoin?: BroadcastJoinSettings;
  cdcJoin?: CdcJoinSettings;
  aggregate?: AggregateSettings;
  map?: MapSettings;
  filter?: FilterSettings;
  cep?: CepSettings;
  iterative?: IterativeSettings;
  asyncEnrich?: AsyncEnrichSettings;
  bandit?: BanditSettings;
  mlPredict?: MlPredictSettings;
  wasm?: WasmSettings;
  name?: string;
  parallelism?: number;
  /** A validated chain saved unchanged; the structured settings are then only a preview. */
  rawOperators?: Operator[];
}

/** The streaming keys of an agent configuration. */
export interface StreamingConfig {
  operators?: Operator[];
  patterns?: Operator[];
  parallelism?: number;
}

type SettingsOf = Required<Omit<StreamingSpec, 'kind' | 'name' | 'parallelism' | 'rawOperators'>>;

export const DEFAULT_SETTINGS: SettingsOf = {
  window: { type: 'tumbling', sizeSeconds: 60, aggregator: 'count' },
  join: { leftTopic: '', rightTopic: '', joinKey: 'id', windowSeconds: 60 },
  broadcastJoin: {
    name: 'dim',
    streamingTopic: '',
    joinKeyField: 'id',
    refreshMode: 'explicit',
    intervalSeconds: 30,
    maxBytes: 1073741824,
  },
  cdcJoin: { sourceId: '', joinKey: 'id' },
  aggregate: { aggregator: 'count' },
  map: { expressions: [{ outputField: 'out', expression: 'value' }] },
  filter: { condition: 'value > 0' },
  cep: {
    name: 'pattern',
    steps: [{ match: "type == 'EVENT'", times: 3, withinSeconds: 60 }],
    action: 'emit(ALERT)',
  },
  iterative: {
    maxIterations: 50,
    convergenceThreshold: 0.001,
    externalSignalTopic: '',
    operatorId: 'iter-loop',
  },
  asyncEnrich: {
    url: 'https://lookup.example.com/customers/{id}',
    parallelism: 10,
    timeoutMs: 5000,
    maxRetries: 2,
    queueSize: 1000,
    ordering: 'PRESERVE_INPUT',
    onFailure: 'EMIT_ERROR',
  },
  bandit: {
    arms: 'A, B, C',
    policy: 'ucb1',
    epsilon: 0.1,
    contextField: 'context',
    armField: 'arm',
    rewardField: 'reward',
    outputField: 'recommendedArm',
    dropRewardEvents: false,
  },
  mlPredict: {
    model: '',
    inputFields: 'feature1, feature2',
    outputField: 'prediction',
    onFailure: 'EMIT_ERROR',
  },
  wasm: { module: '', onFailure: 'EMIT_ERROR' },
};

/** A fresh copy of a kind's default settings (callers may mutate what they get). */
export function defaultSettings<K extends StreamingKind>(kind: K): SettingsOf[K] {
  return structuredClone(DEFAULT_SETTINGS[kind]);
}

/** A spec of one kind with that kind's default settings. */
export function defaultStreamingSpec(kind: StreamingKind = 'window'): StreamingSpec {
  return { kind, [kind]: defaultSettings(kind) };
}
