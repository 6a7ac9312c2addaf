import { useCallback, useEffect, useRef, useState } from 'react';
import { apiDelete, apiGet, apiPost } from '../../../lib/http/client';
import type { ScheduleRequest } from '../model/scheduleForm';
import { readScheduleList, type ScheduleRecord } from './scheduleRecord';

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

const path = (id: string): string => `/orvex/schedules/${encodeURIComponent(id)}`;

/** The schedule list; every mutation re-reads the list before it resolves. */
export function useSchedules(): UseSchedules {
  const [schedules, setSchedules] = useState<ScheduleRecord[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const current = useRef<AbortController | null>(null);

  // State changes only in the request's callbacks; results of an aborted request are dropped.
  const load = useCallback((): Promise<void> => {
    current.current?.abort();
    const controller = new AbortController();
    current.current = controller;
    return apiGet<unknown>('/orvex/schedules', controller.signal)
      .then((answer) => {
        if (controller.signal.aborted) return;
        setSchedules(readScheduleList(answer));
        setError(null);
      })
      .catch((e: unknown) => {
        if (controller.signal.aborted) return;
        setError(e instanceof Error && e.message ? e.message : 'Failed to load schedules');
      })
      .finally(() => {
        if (current.current === controller) setLoading(false);
      });
  }, []);

  const refresh = useCallback((): Promise<void> => {
    setLoading(true);
    return load();
  }, [load]);

  useEffect(() => {
    void load();
    return () => current.current?.abort();
  }, [load]);

  const createSchedule = useCallback(
    async (body: ScheduleRequest): Promise<ScheduleRecord> => {
      const created = await apiPost<ScheduleRecord>('/orvex/schedules', body);
      await refresh();
      return created;
    },
    [refresh],
  );
  const deleteSchedule = useCallback(
    async (id: string): Promise<void> => {
      await apiDelete(path(id));
      await refresh();
    },
    [refresh],
  );
  const pauseSchedule = useCallback(
    async (id: string): Promise<void> => {
      await apiPost(`${path(id)}/pause`);
      await refresh();
    },
    [refresh],
  );
  const resumeSchedule = useCallback(
    async (id: string): Promise<void> => {
      await apiPost(`${path(id)}/resume`);
      await refresh();
    },
    [refresh],
  );

  return {
    schedules,
    loading,
    error,
    refresh,
    createSchedule,
    deleteSchedule,
    pauseSchedule,
    resumeSchedule,
  };
}
