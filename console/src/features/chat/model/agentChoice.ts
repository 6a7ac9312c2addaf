// Which agent the chat talks to.
import type { Agent } from '../../agents/model/agentRecord';

export function isSystemAssistant(agent: Agent): boolean {
  return agent.system || agent.name === 'orvex-chat';
}

/** The route's agent, else the running system assistant, else any running agent, else the first. */
export function chooseAgent(agents: Agent[], wanted: string | null): Agent | null {
  const running = agents.filter((a) => a.status === 'running');
  return (
    (wanted !== null ? agents.find((a) => a.id === wanted) : undefined) ??
    running.find(isSystemAssistant) ??
    running[0] ??
    agents[0] ??
    null
  );
}

/** Running agents, system ones first. */
export function pickerAgents(agents: Agent[]): { system: Agent[]; own: Agent[] } {
  const running = agents.filter((a) => a.status === 'running');
  return {
    system: running.filter(isSystemAssistant),
    own: running.filter((a) => !isSystemAssistant(a)),
  };
}
