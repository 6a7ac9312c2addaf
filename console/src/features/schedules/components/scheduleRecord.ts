/** The schedule record as the server answers it, and the order the schedules page shows. */
export interface ScheduleRecord {
  id: string;
  name: string;
  pipelineId: string | null;
  topic: string;
  kind: string;
  expression: string;
  timezone: string;
  payload: string | null;
  status: string;
  nextRunAt?: number | null;
  createdAt?: number | null;
}

/** A missing or non-array `schedules` is an empty list. */
export function readScheduleList(answer: unknown): ScheduleRecord[] {
  const list = (answer as { schedules?: unknown } | null)?.schedules;
  return Array.isArray(list) ? (list as ScheduleRecord[]) : [];
}

function ascendingAbsentLast(a?: number | null, b?: number | null): number {
  const x = typeof a === 'number' ? a : Number.POSITIVE_INFINITY;
  const y = typeof b === 'number' ? b : Number.POSITIVE_INFINITY;
  return x === y ? 0 : x < y ? -1 : 1;
}

/** Active before paused, then by next run (absent last), then by creation time. */
export function sortSchedules(list: readonly ScheduleRecord[]): ScheduleRecord[] {
  return [...list].sort((a, b) => {
    const active = Number(b.status === 'active') - Number(a.status === 'active');
    if (active !== 0) return active;
    return (
      ascendingAbsentLast(a.nextRunAt, b.nextRunAt) || ascendingAbsentLast(a.createdAt, b.createdAt)
    );
  });
}
