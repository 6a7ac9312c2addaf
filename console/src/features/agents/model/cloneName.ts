import { message, type Message } from '../../../lib/message';

export const MAX_AGENT_NAME = 200;

export function defaultCloneName(source: string): string {
  return `${source} (copy)`.slice(0, MAX_AGENT_NAME);
}

/** Why a clone name cannot be used, or null when it can. */
export function cloneNameProblem(name: string, source: string): Message | null {
  const trimmed = name.trim();
  if (trimmed === '') return message('agents.clone.nameRequired', 'Name is required.');
  if (trimmed === source.trim())
    return message('agents.clone.sameName', 'The new name must be different from the source.');
  return null;
}
