/** The create/update body the wizard sends, assembled from its state. */
import { deriveTopics, slugify, type KnownTopic } from './agentTopics';
import { toStoredRules, type EditingRule } from './rules';
import type { WizardState } from './wizardDraft';

export interface WizardAgentBody {
  name: string;
  description: string;
  inputTopic: string;
  outputTopic: string;
  engineType: string;
  config?: Record<string, unknown>;
}

export interface BodyContext {
  /** The server's `general.advancedConfiguration`. */
  advanced: boolean;
  editing: boolean;
  knownTopics: readonly KnownTopic[];
  /** The rule builder's rules; when empty the rules text is used. */
  rules: readonly EditingRule[];
  /** The streaming form's configuration fields. */
  streamingConfig?: Record<string, unknown>;
}

export type BodyResult = { ok: true; body: WizardAgentBody } | { ok: false; error: 'required' };

function parsedRules(text: string): unknown[] | null {
  try {
    const value: unknown = JSON.parse(text);
    return Array.isArray(value) && value.length > 0 ? value : null;
  } catch {
    return null;
  }
}

function engineConfig(state: WizardState, ctx: BodyContext): Record<string, unknown> {
  const config: Record<string, unknown> = {};
  if (state.engine === 'llm') {
    if (state.llmProvider) config.provider = state.llmProvider;
    if (state.llmModel) config.model = state.llmModel;
    const prompt = state.llmInstructions.trim();
    if (prompt) config.systemPrompt = prompt;
  }
  if (state.engine === 'rule-based') {
    const rules = ctx.rules.length > 0 ? toStoredRules(ctx.rules) : parsedRules(state.rulesJson);
    if (rules) config.rules = rules;
    if (state.stopOnFirstMatch) config.stopOnFirstMatch = true;
  }
  if (state.engine === 'mcp') {
    if (state.mcpTools.length > 0) config.mcpTools = state.mcpTools;
    const url = state.mcpServerUrl.trim();
    if (url) config.mcpServerUrl = url;
  }
  if (state.engine === 'streaming') Object.assign(config, ctx.streamingConfig ?? {});
  return config;
}

function pvscConfig(state: WizardState, ctx: BodyContext): Record<string, unknown> {
  if (ctx.advanced) {
    if (!state.pvscEnabled) return {};
    const out: Record<string, unknown> = { pvscEnabled: true, domain: state.agentDomain.trim() };
    if (state.agentSubDomain.trim()) out.subDomain = state.agentSubDomain.trim();
    return out;
  }
  // Without advanced configuration an LLM agent is always checked, in the domain of its name.
  return state.engine === 'llm' ? { pvscEnabled: true, domain: slugify(state.name) } : {};
}

export function buildAgentBody(state: WizardState, ctx: BodyContext): BodyResult {
  const name = state.name.trim();
  if (name === '' || state.dataSource.trim() === '') return { ok: false, error: 'required' };
  const topics = deriveTopics({
    name,
    dataSource: state.dataSource.trim(),
    mode: state.dataSourceMode,
    isSink: state.isSinkAgent,
    knownTopics: ctx.knownTopics,
    editing: ctx.editing,
  });
  const config = { ...engineConfig(state, ctx), ...pvscConfig(state, ctx) };
  const body: WizardAgentBody = {
    name,
    description: state.description.trim(),
    ...topics,
    engineType: state.engine,
  };
  if (Object.keys(config).length > 0) body.config = config;
  return { ok: true, body };
}
