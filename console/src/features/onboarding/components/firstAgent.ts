import { createAgent } from '../../agents/api/agents';

/** The agent that "Build my first agent" creates: a rule-based agent with no rules yet. */
export const FIRST_AGENT_BODY = {
  name: 'My first agent',
  inputTopic: 'my-first-agent-input',
  outputTopic: 'my-first-agent-output',
  engineType: 'rule-based',
  config: { rules: [] },
} as const;

/**
 * Creates the first agent and tells where to go next: its page, the list when the answer has no
 * id, or the list with the new-agent form open when creation failed.
 */
export async function createFirstAgent(): Promise<{ created: boolean; path: string }> {
  try {
    const answer = await createAgent(FIRST_AGENT_BODY);
    const id = answer?.id;
    const hasId = (typeof id === 'string' && id !== '') || typeof id === 'number';
    return { created: true, path: hasId ? `/agents/${String(id)}` : '/agents' };
  } catch (error) {
    console.warn('[Orvex] first agent could not be created:', error);
    return { created: false, path: '/agents?new=1' };
  }
}
