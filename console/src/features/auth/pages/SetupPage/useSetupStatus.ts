import { useEffect, useState } from 'react';
import { useAuthStore } from '../../../../lib/session/authStore';

export type SetupStatus =
  | { kind: 'checking' }
  | { kind: 'unreachable'; message: string }
  | { kind: 'completed' }
  | { kind: 'wizard' };

/** Whether this installation still needs its first administrator. */
export function useSetupStatus(): [SetupStatus, (status: SetupStatus) => void] {
  const checkUsersExist = useAuthStore((state) => state.checkUsersExist);
  const [status, setStatus] = useState<SetupStatus>({ kind: 'checking' });
  useEffect(() => {
    let active = true;
    checkUsersExist()
      .then((exists) => {
        if (active) setStatus({ kind: exists ? 'completed' : 'wizard' });
      })
      .catch((error: unknown) => {
        const message = error instanceof Error ? error.message : '';
        if (active) setStatus({ kind: 'unreachable', message });
      });
    return () => {
      active = false;
    };
  }, [checkUsersExist]);
  return [status, setStatus];
}
