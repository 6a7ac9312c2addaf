import { useQueryClient, type UseQueryResult } from '@tanstack/react-query';
import { useCallback } from 'react';
import { message, verbatim, type Message } from '../../../../lib/message';
import { setupKeys } from '../../api/setup';
import { useUsersExistQuery } from '../../api/setupQueries';

export type SetupStatus =
  | { kind: 'checking' }
  | { kind: 'unreachable'; problem: Message }
  | { kind: 'completed' }
  | { kind: 'wizard' };

/** The request core's own words on why the server could not be asked, untranslated. */
function unreachable(text: string): Message {
  return text === ''
    ? message('setup.unreachable', 'Could not reach the Orvex server')
    : verbatim(text);
}

function statusOf(query: UseQueryResult<boolean>): SetupStatus {
  if (query.isError) return { kind: 'unreachable', problem: unreachable(query.error.message) };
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
