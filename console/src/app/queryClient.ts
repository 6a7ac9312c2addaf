import { QueryClient } from '@tanstack/react-query';

/**
 * Server state of the whole console. A failed read shows its error at once (pages offer Retry),
 * and a window regaining focus does not reload what the live channel keeps fresh.
 */
export function createQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: { retry: false, refetchOnWindowFocus: false },
      mutations: { retry: false },
    },
  });
}

export const queryClient = createQueryClient();
