// Reading the shell's update check answers ({kind: ...}) and other updater answers.

export type UpdateOffer = { available: false } | { available: true; version: string; body: string };

const NONE: UpdateOffer = { available: false };

function isRecord(value: unknown): value is Record<string, unknown> {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

export function readUpdateAnswer(answer: unknown): UpdateOffer {
  if (!isRecord(answer)) return NONE;
  switch (answer.kind) {
    case 'no_update':
    case 'blocked_by_guard':
      return NONE;
    case 'update_installed':
      return typeof answer.to === 'string' && answer.to !== ''
        ? { available: true, version: answer.to, body: '' }
        : NONE;
    default:
      if (typeof answer.version !== 'string' || answer.version === '') return NONE;
      return {
        available: true,
        version: answer.version,
        body: typeof answer.body === 'string' ? answer.body : '',
      };
  }
}

/** The guard's refusal text when the answer is a refusal, else null. */
export function guardRefusal(answer: unknown): string | null {
  if (!isRecord(answer) || answer.kind !== 'blocked_by_guard') return null;
  return typeof answer.message === 'string' ? answer.message : '';
}
