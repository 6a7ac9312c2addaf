import { useQueryClient } from '@tanstack/react-query';
import { useEffect } from 'react';
import { useNavigate } from 'react-router';
import { useAuthStore } from '../../../../lib/session/authStore';
import { usersExistQuery } from '../../api/setup';

/**
 * A signed-in visitor goes on to the dashboard; a fresh installation without any account goes to
 * the first-run set-up. When the server cannot say, the form stays so that sign-in can be tried.
 * The answer is asked afresh (a cached "no accounts" may predate the set-up) through the client
 * rather than a query hook, which keeps the query observer out of the first load; the set-up
 * page then starts from the answer in the cache.
 */
export function useLoginGate(): void {
  const navigate = useNavigate();
  const client = useQueryClient();
  // Token and user together, as the route guard checks: a token alone would bounce between the two.
  const signedIn = useAuthStore((state) => state.token !== null && state.user !== null);

  useEffect(() => {
    if (signedIn) {
      void navigate('/', { replace: true });
      return;
    }
    let active = true;
    client
      .fetchQuery(usersExistQuery)
      .then((exists) => {
        if (active && !exists) void navigate('/setup', { replace: true });
      })
      .catch(() => undefined);
    return () => {
      active = false;
    };
  }, [signedIn, client, navigate]);
}
