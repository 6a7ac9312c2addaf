import {
  useMutation,
  useQuery,
  type UseMutationResult,
  type UseQueryResult,
} from '@tanstack/react-query';
import type { LlmSettingsBody } from '../pages/SetupPage/setupRules';
import { saveLlmSettings, usersExistQuery } from './setup';

export function useUsersExistQuery(): UseQueryResult<boolean> {
  return useQuery(usersExistQuery);
}

export function useSaveLlmSettings(): UseMutationResult<unknown, Error, LlmSettingsBody> {
  return useMutation({ mutationFn: saveLlmSettings });
}
