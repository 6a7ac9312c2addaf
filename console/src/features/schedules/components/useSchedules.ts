import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useCallback, useState } from 'react';
import type { ScheduleRequest } from '../model/scheduleForm';
import {
  createSchedule as postSchedule,
  deleteSchedule as removeSchedule,
  fetchSchedules,
  pauseSchedule as postPause,
  resumeSchedule as postResume,
  scheduleKeys,
} from '../api/schedules';
import type { ScheduleRecord } from './scheduleRecord';

export interface UseSchedules {
  schedules: ScheduleRecord[];
  loading: boolean;
  error: string | null;
  refresh: () => Promise<void>;
  createSchedule: (body: ScheduleRequest) => Promise<ScheduleRecord>;
  deleteSchedule: (id: string) => Promise<void>;
  pauseSchedule: (id: string) => Promise<void>;
  resumeSchedule: (id: string) => Promise<void>;
}

/** The schedule list; every change re-reads the list before it resolves. */
export function useSchedules(): UseSchedules {
  const client = useQueryClient();
  const query = useQuery({
    queryKey: scheduleKeys.list(),
    queryFn: ({ signal }) => fetchSchedules(signal),
  });
  const [refreshing, setRefreshing] = useState(false);
  const refresh = useCallback(async (): Promise<void> => {
    setRefreshing(true);
    try {
      await client.invalidateQueries({ queryKey: scheduleKeys.all });
    } finally {
      setRefreshing(false);
    }
  }, [client]);
  const after = useCallback(
    <T>(work: () => Promise<T>) =>
      async (): Promise<T> => {
        const result = await work();
        await refresh();
        return result;
      },
    [refresh],
  );
  const createSchedule = useCallback(
    (body: ScheduleRequest) => after(() => postSchedule(body))(),
    [after],
  );
  const deleteSchedule = useCallback(
    async (id: string) => void (await after(() => removeSchedule(id))()),
    [after],
  );
  const pauseSchedule = useCallback(
    async (id: string) => void (await after(() => postPause(id))()),
    [after],
  );
  const resumeSchedule = useCallback(
    async (id: string) => void (await after(() => postResume(id))()),
    [after],
  );
  const failure = query.error;
  return {
    schedules: query.data ?? [],
    loading: query.isPending || refreshing,
    error: failure === null ? null : failure.message || 'Failed to load schedules',
    refresh,
    createSchedule,
    deleteSchedule,
    pauseSchedule,
    resumeSchedule,
  };
}
