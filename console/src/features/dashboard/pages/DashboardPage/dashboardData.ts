import type { Agent } from '../../../agents/model/agentRecord';

export function isRunning(agent: Agent): boolean {
  return agent.status.toLowerCase() === 'running';
}
