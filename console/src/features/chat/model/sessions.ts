// Sidebar helpers: search, the agent's colour and relative times.
import type { ChatSession } from '../../agents/store/useAgentStore';

/** Sessions whose title, last message and agent name together hold every word of the query. */
export function filterSessions(sessions: ChatSession[], query: string): ChatSession[] {
  const words = query.toLowerCase().split(/\s+/).filter(Boolean);
  if (words.length === 0) return sessions;
  return sessions.filter((session) => {
    const haystack = `${session.title} ${session.lastMessage} ${session.agentName}`.toLowerCase();
    return words.every((word) => haystack.includes(word));
  });
}

/** Hue 0–359 from a 32-bit string hash (h × 31 + code, wrapping) of the agent id. */
export function agentHue(agentId: string): number {
  let hash = 0;
  for (let i = 0; i < agentId.length; i += 1) {
    hash = (Math.imul(hash, 31) + agentId.charCodeAt(i)) | 0;
  }
  return Math.abs(hash) % 360;
}

export function agentColour(agentId: string): string {
  return `hsl(${agentHue(agentId)}, 70%, 55%)`;
}

export type RelativeTime =
  | { kind: 'now' }
  | { kind: 'minutes' | 'hours' | 'days'; count: number }
  | { kind: 'yesterday' }
  | { kind: 'date'; date: Date };

function dayStart(date: Date): number {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate()).getTime();
}

export function relativeTime(iso: string, now: Date): RelativeTime {
  const then = new Date(iso);
  const ms = now.getTime() - then.getTime();
  if (Number.isNaN(ms) || ms < 60_000) return { kind: 'now' };
  if (ms < 3_600_000) return { kind: 'minutes', count: Math.floor(ms / 60_000) };
  const days = Math.round((dayStart(now) - dayStart(then)) / 86_400_000);
  if (days === 0) return { kind: 'hours', count: Math.floor(ms / 3_600_000) };
  if (days === 1) return { kind: 'yesterday' };
  if (days < 7) return { kind: 'days', count: days };
  return { kind: 'date', date: then };
}
