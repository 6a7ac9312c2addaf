/** The four agent engines, their labels, descriptions and colours. */

export type EngineType = 'rule-based' | 'llm' | 'mcp' | 'streaming';

export interface EngineDescriptor {
  value: EngineType | null;
  labelKey: string;
  label: string;
  descriptionKey: string;
  description: string;
  colour: string;
}

export const ENGINE_TYPES: readonly EngineDescriptor[] = [
  {
    value: 'rule-based',
    labelKey: 'canvas.engine.ruleBased',
    label: 'Rule-based',
    descriptionKey: 'canvas.engine.ruleBasedDescription',
    description: 'If-then rules, no LLM. Great for routing and thresholds.',
    colour: 'sky',
  },
  {
    value: 'llm',
    labelKey: 'canvas.engine.llm',
    label: 'LLM',
    descriptionKey: 'canvas.engine.llmDescription',
    description: 'Delegates decisions to a configured LLM provider.',
    colour: 'purple',
  },
  {
    value: 'mcp',
    labelKey: 'canvas.engine.mcp',
    label: 'MCP',
    descriptionKey: 'canvas.engine.mcpDescription',
    description: 'Delegates decisions to an external MCP tool server.',
    colour: 'amber',
  },
  {
    value: 'streaming',
    labelKey: 'canvas.engine.streaming',
    label: 'Streaming',
    descriptionKey: 'canvas.engine.streamingDescription',
    description: 'Real-time windowing, joins, CEP — no code.',
    colour: 'cyan',
  },
];

export const UNKNOWN_ENGINE: EngineDescriptor = {
  value: null,
  labelKey: 'canvas.engine.unknown',
  label: 'Unknown engine',
  descriptionKey: 'canvas.engine.unknownDescription',
  description:
    'This agent is persisted with an engine type Orvex does not recognise. Re-create the agent or contact support.',
  colour: 'yellow',
};

export function normalizeEngine(value: unknown): EngineType | null {
  if (value === 'stream') return 'streaming';
  return ENGINE_TYPES.find((e) => e.value === value)?.value ?? null;
}

export function isKnownEngine(value: unknown): boolean {
  return normalizeEngine(value) !== null;
}

export function engineDescriptor(value: unknown): EngineDescriptor {
  const engine = normalizeEngine(value);
  return ENGINE_TYPES.find((e) => e.value === engine) ?? UNKNOWN_ENGINE;
}
