import { describe, expect, it } from 'vitest';
import { readScheduleList, sortSchedules, type ScheduleRecord } from './scheduleRecord';

const s = (
  id: string,
  status: string,
  nextRunAt: number | null,
  createdAt: number,
): ScheduleRecord => ({
  id,
  name: id,
  pipelineId: null,
  topic: 't',
  kind: 'DAILY',
  expression: '09:00',
  timezone: 'UTC',
  payload: null,
  status,
  nextRunAt,
  createdAt,
});

describe('schedule order', () => {
  it('puts active first, then the next run ascending (absent last), then creation', () => {
    const list = [
      s('paused-early', 'paused', 1, 1),
      s('active-none', 'active', null, 1),
      s('active-late', 'active', 300, 1),
      s('active-early-new', 'active', 100, 20),
      s('active-early-old', 'active', 100, 10),
    ];
    expect(sortSchedules(list).map((x) => x.id)).toEqual([
      'active-early-old',
      'active-early-new',
      'active-late',
      'active-none',
      'paused-early',
    ]);
  });

  it('reads a missing or non-array list as empty', () => {
    expect(readScheduleList({})).toEqual([]);
    expect(readScheduleList({ schedules: 'x' })).toEqual([]);
    expect(readScheduleList(null)).toEqual([]);
    expect(readScheduleList({ schedules: [s('a', 'active', 1, 1)] })).toHaveLength(1);
  });
});
