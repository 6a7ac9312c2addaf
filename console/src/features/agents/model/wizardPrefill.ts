/** The wizard's state for editing an existing agent. */
import type { Agent } from './agentRecord';
import { DEFAULT_RULES_TEXT, toEditingRules, type EditingRule } from './rules';
import {
  defaultWizardState,
  WIZARD_ENGINES,
  type WizardEngine,
  type WizardState,
} from './wizardDraft';

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

export function wizardEngineOf(value: unknown): WizardEngine {
  if (value === 'stream') return 'streaming';
  return WIZARD_ENGINES.find((engine) => engine === value) ?? 'rule-based';
}

export interface Prefill {
  state: WizardState;
  rules: EditingRule[];
}

export function prefillFromAgent(agent: Agent): Prefill {
  const config = agent.config;
  // Without stored rules the builder shows the default rule, as for a new agent.
  const rules = toEditingRules(
    Array.isArray(config.rules) ? config.rules : JSON.parse(DEFAULT_RULES_TEXT),
  );
  const tools = Array.isArray(config.mcpTools)
    ? config.mcpTools.filter((tool): tool is string => typeof tool === 'string')
    : [];
  const state: WizardState = {
    ...defaultWizardState(),
    name: agent.name,
    description: agent.description,
    dataSource: agent.inputTopic,
    dataSourceMode: 'existing',
    isSinkAgent: agent.outputTopic.trim() === '',
    engine: wizardEngineOf(agent.engineType),
    llmProvider: text(config.provider),
    llmModel: text(config.model),
    llmInstructions: text(config.systemPrompt) || text(config.instructions),
    mcpTools: tools,
    mcpServerUrl: text(config.mcpServerUrl),
    pvscEnabled: config.pvscEnabled === true,
    agentDomain: text(config.domain),
    agentSubDomain: text(config.subDomain),
    stopOnFirstMatch: config.stopOnFirstMatch !== false,
  };
  if (Array.isArray(config.rules)) state.rulesJson = JSON.stringify(config.rules, null, 2);
  return { state, rules };
}
