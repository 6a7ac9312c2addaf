import { queryOptions } from '@tanstack/react-query';
import { apiGet, apiPost } from '../../../lib/http/client';
import type { LlmSettingsBody } from '../pages/SetupPage/setupRules';

// The first-run set-up: whether any account exists yet, and the language-model provider. The
// sign-in page (part of the first load) reads this module; the hooks sit in setupQueries.

export const setupKeys = {
  all: ['setup'] as const,
  usersExist: () => [...setupKeys.all, 'usersExist'] as const,
};

export async function fetchUsersExist(signal?: AbortSignal): Promise<boolean> {
  const answer = await apiGet<{ exists?: unknown }>('/auth/users-exist', signal);
  return answer.exists === true;
}

/**
 * Accounts only ever appear, so a reconnect does not ask again: it must not turn a wizard in
 * progress (whose administrator now exists) into the "already completed" page.
 */
export const usersExistQuery = queryOptions({
  queryKey: setupKeys.usersExist(),
  queryFn: ({ signal }) => fetchUsersExist(signal),
  refetchOnReconnect: false,
});

export function saveLlmSettings(body: LlmSettingsBody): Promise<unknown> {
  return apiPost('/orvex/settings/llm', body);
}
