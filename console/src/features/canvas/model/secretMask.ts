import { isRecord } from './types';

const SECRET_KEY = /password|secret|token|api[-_]?key|authorization|private[-_]?key|credential/i;

export const MASK = '***';

/** Secret-like keys keep "***" when they held a non-empty string and are dropped otherwise. */
export function maskSecrets(value: Record<string, unknown>): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const [key, inner] of Object.entries(value)) {
    if (SECRET_KEY.test(key)) {
      if (typeof inner === 'string' && inner !== '') out[key] = MASK;
    } else if (Array.isArray(inner)) out[key] = [...inner];
    else if (isRecord(inner)) out[key] = maskSecrets(inner);
    else out[key] = inner;
  }
  return out;
}
