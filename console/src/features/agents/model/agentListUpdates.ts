import { agentStatus, normalizeAgent, type Agent, type AgentStatus } from './agentRecord';

// How each agent operation changes the cached list, before the list is read again.

/** A new agent (created, cloned, imported) goes first; an older copy with its id is dropped. */
export function prependAgent(list: readonly Agent[], agent: Agent): Agent[] {
  return [agent, ...list.filter((entry) => entry.id !== agent.id)];
}

/** The update's answer when it is a whole agent, else the old entry with the answer's fields. */
export function replaceAgent(list: readonly Agent[], id: string, answer: unknown): Agent[] {
  return list.map((entry) => {
    if (entry.id !== id) return entry;
    const whole = normalizeAgent(answer);
    if (whole) return whole;
    const fields = answer !== null && typeof answer === 'object' && !Array.isArray(answer);
    return fields ? (normalizeAgent({ ...entry, ...answer }) ?? entry) : entry;
  });
}

export function removeAgent(list: readonly Agent[], id: string): Agent[] {
  return list.filter((entry) => entry.id !== id);
}

function answerStatus(answer: unknown): string {
  const status = (answer as { status?: unknown } | null)?.status;
  return typeof status === 'string' ? status.toLowerCase() : '';
}

/** After a start: an answer in error stays in error, anything else runs. */
export function statusAfterStart(answer: unknown): AgentStatus {
  return answerStatus(answer) === 'error' ? 'error' : 'running';
}

/** After a stop: an answer still running or in error keeps that, anything else is stopped. */
export function statusAfterStop(answer: unknown): AgentStatus {
  const status = answerStatus(answer);
  return status === 'running' || status === 'error' ? agentStatus(status) : 'stopped';
}

export function withStatus(list: readonly Agent[], id: string, status: AgentStatus): Agent[] {
  return list.map((entry) => (entry.id === id ? { ...entry, status } : entry));
}
