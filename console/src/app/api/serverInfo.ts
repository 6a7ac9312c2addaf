import { apiGet } from '../../lib/http/client';
import { isNetworkFailure } from '../../lib/http/errors';

// What the layout reads about the server itself: its version, its settings and the approvals
// waiting for someone.

/** The version answer as sent; readers check each field's type. */
export interface ServerVersion {
  version?: unknown;
  dev?: unknown;
  buildTimestamp?: unknown;
}

export const serverKeys = {
  all: ['server'] as const,
  version: () => [...serverKeys.all, 'version'] as const,
  probe: () => [...serverKeys.all, 'probe'] as const,
  settings: () => [...serverKeys.all, 'settings'] as const,
  pendingApprovals: () => [...serverKeys.all, 'approvals', 'pending'] as const,
};

export function fetchServerVersion(signal?: AbortSignal): Promise<ServerVersion> {
  return apiGet<ServerVersion>('/orvex/version', signal);
}

/** 'up' when the server answered at all (an error status counts), 'down' when nothing did. */
export async function probeServer(signal?: AbortSignal): Promise<'up' | 'down'> {
  try {
    await fetchServerVersion(signal);
    return 'up';
  } catch (error) {
    if (isNetworkFailure(error)) return 'down';
    return 'up';
  }
}

/** The server's language setting, or null when it has none or cannot be read. */
export async function fetchServerLanguage(signal?: AbortSignal): Promise<string | null> {
  try {
    const settings = await apiGet<{ general?: { language?: unknown } }>('/orvex/settings', signal);
    const language = settings.general?.language;
    return typeof language === 'string' ? language : null;
  } catch {
    return null;
  }
}

/** How many approvals wait; 0 on any failure. */
export async function fetchPendingApprovalCount(signal?: AbortSignal): Promise<number> {
  try {
    const answer = await apiGet<{ approvals?: unknown }>(
      '/orvex/approvals?status=pending&limit=500',
      signal,
    );
    return Array.isArray(answer.approvals) ? answer.approvals.length : 0;
  } catch {
    return 0;
  }
}
