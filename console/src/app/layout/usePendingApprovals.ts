import { useQuery } from '@tanstack/react-query';
import { fetchPendingApprovalCount, serverKeys } from '../api/serverInfo';

export const APPROVALS_POLL_MS = 30000;

/** Pending approvals for the side-bar badge; 0 on any failure. */
export function usePendingApprovals(): number {
  const { data } = useQuery({
    queryKey: serverKeys.pendingApprovals(),
    queryFn: ({ signal }) => fetchPendingApprovalCount(signal),
    refetchInterval: APPROVALS_POLL_MS,
  });
  return data ?? 0;
}

export function badgeText(count: number): string | null {
  if (count <= 0) return null;
  return count > 99 ? '99+' : String(count);
}
