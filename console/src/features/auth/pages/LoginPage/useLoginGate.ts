import { useEffect } from 'react';
import { useNavigate } from 'react-router';
import { useAuthStore } from '../../../../lib/session/authStore';
import { useUsersExistQuery } from '../../api/setup';

/**
 * A signed-in visitor goes on to the dashboard; a fresh installation without any account goes to
 * the first-run set-up. When the server cannot say, the form stays so that sign-in can be tried.
 */
export function useLoginGate(): void {
  const navigate = useNavigate();
  // Token and user together, as the route guard checks: a token alone would bounce between the two.
  const signedIn = useAuthStore((state) => state.token !== null && state.user !== null);
  const usersExist = useUsersExistQuery(!signedIn);

  useEffect(() => {
    if (signedIn) void navigate('/', { replace: true });
    // Only a fresh answer counts: a cached "no accounts" may predate the set-up.
    else if (usersExist.data === false && !usersExist.isFetching)
      void navigate('/setup', { replace: true });
  }, [signedIn, usersExist.data, usersExist.isFetching, navigate]);
}
