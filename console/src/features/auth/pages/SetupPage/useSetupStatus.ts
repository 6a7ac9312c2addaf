import { useQueryClient, type UseQueryResult } from '@tanstack/react-query';
import { useCallback } from 'react';
import { setupKeys } from '../../api/setup';
import { useUsersExistQuery } from '../../api/setupQueries';

export type SetupStatus =
  | { kind: 'checking' }
  | { kind: 'unreachable'; message: string }
  | { kind: 'completed' }
  | { kind: 'wizard' };

function statusOf(query: UseQueryResult<boolean>): SetupStatus {
  if (query.isError)
    return {
      kind: 'unreachable',
      message: query.error instanceof Error ? query.error.message : '',
    };
  if (query.isPending) return { kind: 'checking' };
  return { kind: query.data ? 'completed' : 'wizard' };
}

/**
 * Whether this installation still needs its first administrator, and a way to record that the
 * server has since said it does not.
 */
export function useSetupStatus(): [SetupStatus, () => void] {
  const client = useQueryClient();
  const status = statusOf(useUsersExistQuery());
  const markCompleted = useCallback(() => {
    client.setQueryData(setupKeys.usersExist(), true);
  }, [client]);
  return [status, markCompleted];
}
