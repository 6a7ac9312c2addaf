import { useEffect } from 'react';
import { useNavigate } from 'react-router';
import { useAuthStore } from '../../api/authStore';

/**
 * A signed-in visitor goes on to the dashboard; a fresh installation without any account goes to
 * the first-run set-up. When the server cannot say, the form stays so that sign-in can be tried.
 */
export function useLoginGate(): void {
  const navigate = useNavigate();
  const token = useAuthStore((state) => state.token);
  const checkUsersExist = useAuthStore((state) => state.checkUsersExist);

  useEffect(() => {
    if (token !== null) {
      void navigate('/', { replace: true });
      return;
    }
    let active = true;
    checkUsersExist()
      .then((exists) => {
        if (active && !exists) void navigate('/setup', { replace: true });
      })
      .catch(() => undefined);
    return () => {
      active = false;
    };
  }, [token, checkUsersExist, navigate]);
}
