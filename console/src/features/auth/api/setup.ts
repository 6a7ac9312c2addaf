import {
  useMutation,
  useQuery,
  type UseMutationResult,
  type UseQueryResult,
} from '@tanstack/react-query';
import { apiGet, apiPost } from '../../../lib/http/client';
import type { LlmSettingsBody } from '../pages/SetupPage/setupRules';

// The first-run set-up: whether any account exists yet, and the language-model provider.

export const setupKeys = {
  all: ['setup'] as const,
  usersExist: () => [...setupKeys.all, 'usersExist'] as const,
};

export async function fetchUsersExist(signal?: AbortSignal): Promise<boolean> {
  const answer = await apiGet<{ exists?: unknown }>('/auth/users-exist', signal);
  return answer.exists === true;
}

/**
 * Asked once per visit: accounts only ever appear, and a reconnect must not turn a wizard in
 * progress (whose administrator now exists) into the "already completed" page.
 */
export function useUsersExistQuery(enabled = true): UseQueryResult<boolean> {
  return useQuery({
    queryKey: setupKeys.usersExist(),
    enabled,
    queryFn: ({ signal }) => fetchUsersExist(signal),
    refetchOnReconnect: false,
  });
}

export function saveLlmSettings(body: LlmSettingsBody): Promise<unknown> {
  return apiPost('/orvex/settings/llm', body);
}

export function useSaveLlmSettings(): UseMutationResult<unknown, Error, LlmSettingsBody> {
  return useMutation({ mutationFn: saveLlmSettings });
}
