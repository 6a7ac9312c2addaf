import { apiDelete, apiGet, apiPost } from '../../../lib/http/client';
import type { ScheduleRequest } from '../model/scheduleForm';
import { readScheduleList, type ScheduleRecord } from '../components/scheduleRecord';

const base = '/orvex/schedules';
const one = (id: string): string => `${base}/${encodeURIComponent(id)}`;

export const scheduleKeys = {
  all: ['schedules'] as const,
  list: () => [...scheduleKeys.all, 'list'] as const,
};

export async function fetchSchedules(signal?: AbortSignal): Promise<ScheduleRecord[]> {
  return readScheduleList(await apiGet<unknown>(base, signal));
}

export function createSchedule(body: ScheduleRequest): Promise<ScheduleRecord> {
  return apiPost<ScheduleRecord>(base, body);
}

export function deleteSchedule(id: string): Promise<unknown> {
  return apiDelete(one(id));
}

export function pauseSchedule(id: string): Promise<unknown> {
  return apiPost(`${one(id)}/pause`);
}

export function resumeSchedule(id: string): Promise<unknown> {
  return apiPost(`${one(id)}/resume`);
}
