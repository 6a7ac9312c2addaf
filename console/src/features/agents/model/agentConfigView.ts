import { normalizeEngine } from './engineTypes';

// What the read-only configuration card shows of an agent's config.

const SHOWN_ELSEWHERE: ReadonlySet<string> = new Set([
  'provider',
  'llmProvider',
  'model',
  'llmModel',
  'temperature',
  'instructions',
  'systemPrompt',
  'llmInstructions',
  'mcpServerUrl',
  'serverUrl',
  'url',
  'rules',
  'pvscEnabled',
  'pvsc',
  'agentDomain',
  'domain',
  'agentSubDomain',
  'subDomain',
  'name',
  'description',
  'engine',
  'engineType',
  'inputTopic',
  'outputTopic',
  'instances',
  'monthlyBudget',
]);

/** Config keys with values that no other line of the card shows; null when there are none. */
export function otherSettings(config: Record<string, unknown>): Record<string, unknown> | null {
  const rest = Object.entries(config).filter(
    ([key, value]) => !SHOWN_ELSEWHERE.has(key) && value !== null && value !== undefined,
  );
  return rest.length > 0 ? Object.fromEntries(rest) : null;
}

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

export interface PvscView {
  enabled: boolean;
  domain: string;
  subDomain: string;
}

export function pvscView(config: Record<string, unknown>): PvscView | null {
  const enabled = config.pvscEnabled === true || config.pvsc === true;
  const domain = text(config.agentDomain) || text(config.domain);
  const subDomain = text(config.agentSubDomain) || text(config.subDomain);
  return enabled || domain !== '' ? { enabled, domain, subDomain } : null;
}

/** The sample payload the test run starts with. */
export function samplePayload(engineType: string): string {
  const engine = normalizeEngine(engineType === '' ? 'rule-based' : engineType);
  if (engine === 'llm') return JSON.stringify({ message: 'Hello! What can you do?' }, null, 2);
  if (engine === 'mcp') return JSON.stringify({ action: 'ping' }, null, 2);
  return JSON.stringify({ amount: 150, currency: 'EUR' }, null, 2);
}
