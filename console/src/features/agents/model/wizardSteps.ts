/** When each wizard step lets the user go on. */
import type { WizardState } from './wizardDraft';

const filled = (value: string): boolean => value.trim() !== '';

function parses(text: string): boolean {
  try {
    JSON.parse(text);
    return true;
  } catch {
    return false;
  }
}

export function isHttpUrl(text: string): boolean {
  const url = text.trim();
  return url.startsWith('http://') || url.startsWith('https://');
}

export interface StepContext {
  /** The streaming form's own verdict on its StreamingSpec. */
  streamingValid: boolean;
  /** With advanced configuration the guardian block is shown and its domain required when on. */
  advanced: boolean;
}

function configureValid(state: WizardState, ctx: StepContext): boolean {
  if (ctx.advanced && state.pvscEnabled && !filled(state.agentDomain)) return false;
  switch (state.engine) {
    case 'llm':
      return filled(state.llmInstructions);
    case 'mcp':
      return state.mcpTools.length > 0 || isHttpUrl(state.mcpServerUrl);
    case 'streaming':
      return ctx.streamingValid;
    default:
      return parses(state.rulesJson);
  }
}

/** Whether "Next" (or the final button on the last step) may be pressed on this step. */
export function stepValid(step: number, state: WizardState, ctx: StepContext): boolean {
  if (step === 1) return filled(state.name) && filled(state.dataSource);
  if (step === 3) return configureValid(state, ctx);
  return true;
}
