import { ApiError } from '../../../lib/http/errors';

export type HealthLevel = 'GREEN' | 'AMBER' | 'RED';

export interface ClusterSnapshot {
  level: HealthLevel;
  nodeCount: number;
  primary: string;
  drift: number;
  concurrent: number;
  /** The first health issue's message, only when the level is not GREEN. */
  issue: string | null;
}

function record(value: unknown): Record<string, unknown> {
  return value !== null && typeof value === 'object' ? (value as Record<string, unknown>) : {};
}

function count(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

function issueMessage(issues: unknown): string | null {
  if (!Array.isArray(issues) || issues.length === 0) return null;
  const first: unknown = issues[0];
  if (typeof first === 'string') return first || null;
  const message = record(first).message;
  return typeof message === 'string' && message !== '' ? message : null;
}

/** The banner's reading of a topology answer. */
export function readClusterSnapshot(answer: unknown): ClusterSnapshot {
  const top = record(answer);
  const health = record(top.health);
  const mesh = record(top.mesh);
  const raw = typeof health.level === 'string' ? health.level.toUpperCase() : '';
  const level: HealthLevel = raw === 'AMBER' || raw === 'RED' ? raw : 'GREEN';
  const self = record(mesh.self);
  return {
    level,
    nodeCount: count(mesh.nodeCount),
    primary: typeof self.nodeId === 'string' ? self.nodeId : '',
    drift: count(top.maxPeerEpochDrift),
    concurrent: count(record(top.streamingReplication).totalConcurrentConflictCount),
    issue: level === 'GREEN' ? null : issueMessage(health.issues),
  };
}

/** Answers that mean this deployment has no cluster view for this user. */
export function meansUnavailable(error: unknown): boolean {
  return error instanceof ApiError && [401, 403, 404].includes(error.status);
}
