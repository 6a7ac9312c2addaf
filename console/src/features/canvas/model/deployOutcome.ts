/** What a deploy came to, read from the pipeline's lifecycle as the server answers it. */
export type DeployOutcome =
  | { kind: 'running' }
  | { kind: 'failed'; reason: string }
  | { kind: 'starting' }
  /** The answer names no lifecycle: the server took the drawing and says no more. */
  | { kind: 'accepted' };

export function deployOutcome(
  record: { lifecycleState?: string | null; lastFailureReason?: string | null } | null,
): DeployOutcome {
  const state = record?.lifecycleState;
  if (typeof state !== 'string' || state === '') return { kind: 'accepted' };
  if (state === 'running') return { kind: 'running' };
  if (state === 'failed') return { kind: 'failed', reason: record?.lastFailureReason ?? '' };
  return { kind: 'starting' };
}
