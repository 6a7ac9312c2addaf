import type { Agent, AgentBody } from './agentRecord';
import { normalizeEngine, type EngineType } from './engineTypes';
import { toEditingRules, toStoredRules, type EditingRule } from './rules';

// The detail page's inline editor: the form read from an agent, and the update it saves.

export type McpMode = 'tools' | 'url';
export type RulesMode = 'visual' | 'json';

export interface EditForm {
  name: string;
  description: string;
  engine: EngineType;
  /** The stored engine was none of the four; saving overwrites it. */
  unknownEngine: boolean;
  inputTopic: string;
  outputTopic: string;
  instructions: string;
  model: string;
  temperature: number;
  mcpMode: McpMode;
  mcpTools: string[];
  mcpServerUrl: string;
  rulesMode: RulesMode;
  rules: EditingRule[];
  rulesJson: string;
  stopOnFirstMatch: boolean;
}

/** Config keys the engine fields own; every other stored key is kept on save. */
export const FORM_CONFIG_KEYS: readonly string[] = [
  'instructions',
  'systemPrompt',
  'llmInstructions',
  'model',
  'llmModel',
  'temperature',
  'mcpTools',
  'mcpServerUrl',
  'serverUrl',
  'url',
  'rules',
  'stopOnFirstMatch',
];

function firstText(config: Record<string, unknown>, keys: readonly string[]): string {
  for (const key of keys) {
    const value = config[key];
    if (typeof value === 'string' && value !== '') return value;
  }
  return '';
}

function storedRules(config: Record<string, unknown>): unknown {
  const rules = config.rules;
  if (typeof rules !== 'string') return rules;
  try {
    return JSON.parse(rules) as unknown;
  } catch {
    return [];
  }
}

export function formFromAgent(agent: Agent): EditForm {
  const config = agent.config;
  const stored = agent.engineType === '' ? 'rule-based' : agent.engineType;
  const engine = normalizeEngine(stored);
  const tools = Array.isArray(config.mcpTools)
    ? config.mcpTools.filter((tool): tool is string => typeof tool === 'string')
    : [];
  const url = firstText(config, ['mcpServerUrl', 'serverUrl', 'url']);
  return {
    name: agent.name,
    description: agent.description,
    engine: engine ?? 'rule-based',
    unknownEngine: engine === null,
    inputTopic: agent.inputTopic,
    outputTopic: agent.outputTopic,
    instructions: firstText(config, ['instructions', 'systemPrompt', 'llmInstructions']),
    model: firstText(config, ['model', 'llmModel']),
    temperature: typeof config.temperature === 'number' ? config.temperature : 0.7,
    mcpMode: tools.length === 0 && url !== '' ? 'url' : 'tools',
    mcpTools: tools,
    mcpServerUrl: url,
    rulesMode: 'visual',
    rules: toEditingRules(storedRules(config)),
    rulesJson: '',
    stopOnFirstMatch: config.stopOnFirstMatch === true,
  };
}

/** The text the JSON switch shows for the visual editor's rules. */
export function rulesAsJson(rules: readonly EditingRule[], stopOnFirstMatch: boolean): string {
  return JSON.stringify({ stopOnFirstMatch, rules: toStoredRules(rules) }, null, 2);
}

export interface ParsedRules {
  rules: unknown[];
  stopOnFirstMatch?: boolean;
}

/** An array of rules, or an object with a `rules` array; null for anything else. */
export function parseRulesJson(text: string): ParsedRules | null {
  let value: unknown;
  try {
    value = JSON.parse(text) as unknown;
  } catch {
    return null;
  }
  if (Array.isArray(value)) return { rules: value };
  if (value === null || typeof value !== 'object') return null;
  const object = value as Record<string, unknown>;
  if (!Array.isArray(object.rules)) return null;
  return typeof object.stopOnFirstMatch === 'boolean'
    ? { rules: object.rules, stopOnFirstMatch: object.stopOnFirstMatch }
    : { rules: object.rules };
}

export interface EditProblem {
  key: string;
  text: string;
}

export type SaveOutcome = { ok: true; body: AgentBody } | { ok: false; problem: EditProblem };

const HTTP_URL = /^https?:\/\/\S+$/i;

type ConfigOutcome =
  { ok: true; config: Record<string, unknown> } | { ok: false; problem: EditProblem };

function rulesConfig(form: EditForm): ConfigOutcome {
  const config: Record<string, unknown> = {};
  let stop: boolean | undefined;
  if (form.rulesMode === 'json') {
    if (form.rulesJson.trim() !== '') {
      const parsed = parseRulesJson(form.rulesJson);
      if (!parsed)
        return {
          ok: false,
          problem: { key: 'agents.detail.edit.rulesInvalid', text: 'Rules must be valid JSON.' },
        };
      config.rules = parsed.rules;
      stop = parsed.stopOnFirstMatch;
    }
  } else if (form.rules.length > 0) config.rules = toStoredRules(form.rules);
  config.stopOnFirstMatch = stop ?? form.stopOnFirstMatch;
  return { ok: true, config };
}

function engineConfig(form: EditForm): ConfigOutcome {
  if (form.engine === 'llm') {
    if (form.instructions.trim() === '')
      return {
        ok: false,
        problem: {
          key: 'agents.detail.edit.instructionsRequired',
          text: 'Instructions are required for LLM agents.',
        },
      };
    const config: Record<string, unknown> = { instructions: form.instructions };
    if (form.model.trim() !== '') config.model = form.model.trim();
    config.temperature = form.temperature;
    return { ok: true, config };
  }
  if (form.engine === 'mcp') {
    if (form.mcpMode === 'tools') {
      if (form.mcpTools.length === 0)
        return {
          ok: false,
          problem: {
            key: 'agents.detail.edit.toolRequired',
            text: 'Pick at least one MCP tool or switch to "External server URL".',
          },
        };
      return { ok: true, config: { mcpTools: [...form.mcpTools] } };
    }
    const url = form.mcpServerUrl.trim();
    if (!HTTP_URL.test(url))
      return {
        ok: false,
        problem: {
          key: 'agents.detail.edit.urlInvalid',
          text: 'A valid http(s) MCP server URL is required.',
        },
      };
    return { ok: true, config: { mcpServerUrl: url } };
  }
  // A streaming chain is drawn on the canvas; here it starts without operators.
  if (form.engine === 'streaming') return { ok: true, config: {} };
  return rulesConfig(form);
}

function keptConfig(config: Record<string, unknown>): Record<string, unknown> {
  return Object.fromEntries(
    Object.entries(config).filter(([key]) => !FORM_CONFIG_KEYS.includes(key)),
  );
}

/**
 * The update for the form, or the first problem. The engine's config replaces the old one,
 * while settings the form does not show (budget, firewall, provider …) are carried over.
 * A streaming agent saves only its name, description and topics.
 */
export function saveBody(agent: Agent, form: EditForm): SaveOutcome {
  if (form.name.trim() === '')
    return {
      ok: false,
      problem: { key: 'agents.detail.edit.nameRequired', text: 'Name is required.' },
    };
  const base = {
    name: form.name.trim(),
    description: form.description,
    inputTopic: form.inputTopic.trim(),
    outputTopic: form.outputTopic.trim(),
  };
  if (normalizeEngine(agent.engineType) === 'streaming')
    return { ok: true, body: { ...base, engineType: agent.engineType, config: agent.config } };
  const outcome = engineConfig(form);
  if (!outcome.ok) return outcome;
  return {
    ok: true,
    body: {
      ...base,
      engineType: form.engine,
      config: { ...keptConfig(agent.config), ...outcome.config },
    },
  };
}

/** The rules "Review with AI" reads: the JSON text when editing JSON, else the editor's. */
export function rulesForReview(form: EditForm): { rules: unknown; stopOnFirstMatch: boolean } {
  if (form.rulesMode === 'json') {
    const parsed = parseRulesJson(form.rulesJson);
    return {
      rules: parsed?.rules ?? [],
      stopOnFirstMatch: parsed?.stopOnFirstMatch ?? form.stopOnFirstMatch,
    };
  }
  return { rules: toStoredRules(form.rules), stopOnFirstMatch: form.stopOnFirstMatch };
}
