import { message, type Message } from '../../../lib/message';

export const NAME_MAX = 80;
export const DESCRIPTION_MAX = 500;

/** Why a pipeline name (and description) cannot be used, or null. */
export function pipelineNameError(
  name: string,
  description: string,
  others: readonly { id: string; name: string }[],
  currentId: string | null,
): Message | null {
  const trimmed = name.trim();
  if (trimmed === '') return message('canvas.name.required', 'Name is required');
  if (trimmed.length > NAME_MAX)
    return message('canvas.name.tooLong', 'Name must be 80 characters or fewer');
  const lower = trimmed.toLowerCase();
  if (others.some((p) => p.id !== currentId && p.name.trim().toLowerCase() === lower))
    return message('canvas.name.taken', 'A pipeline with this name already exists');
  if (description.length > DESCRIPTION_MAX)
    return message('canvas.name.descriptionTooLong', 'Description must be 500 characters or fewer');
  return null;
}
