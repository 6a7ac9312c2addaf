import { useEffect, useState } from 'react';
import { apiGet } from '../../lib/http/client';

export const APPROVALS_POLL_MS = 30000;

/** Pending approvals for the side-bar badge; 0 on any failure. */
export function usePendingApprovals(): number {
  const [count, setCount] = useState(0);
  useEffect(() => {
    let alive = true;
    const load = async (): Promise<void> => {
      try {
        const answer = await apiGet<{ approvals?: unknown }>(
          '/orvex/approvals?status=pending&limit=500',
        );
        if (alive) setCount(Array.isArray(answer.approvals) ? answer.approvals.length : 0);
      } catch {
        if (alive) setCount(0);
      }
    };
    void load();
    const timer = setInterval(() => void load(), APPROVALS_POLL_MS);
    return () => {
      alive = false;
      clearInterval(timer);
    };
  }, []);
  return count;
}

export function badgeText(count: number): string | null {
  if (count <= 0) return null;
  return count > 99 ? '99+' : String(count);
}
