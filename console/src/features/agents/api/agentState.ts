import {
  useMutation,
  useQuery,
  type UseMutationResult,
  type UseQueryResult,
} from '@tanstack/react-query';
import { apiGet, apiPost } from '../../../lib/http/client';
import type { ChartGroup } from '../model/distributionScale';
import type { StateQueryBody } from '../model/stateFilter';

// A streaming agent's materialised key/value state: summary, range scan, filtered query and
// point lookup.

const enc = encodeURIComponent;

export const SCAN_LIMIT = 50;

export interface StateSummary {
  agentId: string;
  queryable: boolean;
  backend: string;
  totalSize: number;
  hotSize: number;
  hotBytes: number;
  coldSize: number;
  coldBytes: number;
  lastCheckpointId: number;
}

export interface StateEntry {
  key: string;
  value: unknown;
}

export interface ScanRange {
  start: string;
  end: string;
}

export interface StateScan {
  count: number;
  limitApplied: number;
  truncated: boolean;
  entries: StateEntry[];
}

export type StateQueryResult =
  | { grouped: false; entries: StateEntry[]; matched: number; scanned: number; truncated: boolean }
  | { grouped: true; groups: ChartGroup[]; matched: number; scanned: number; truncated: boolean };

export const agentStatePaths = {
  summary: (id: string): string => `/orvex/iq/agents/${enc(id)}/state`,
  scan: (id: string, range: ScanRange, limit = SCAN_LIMIT): string => {
    const params = new URLSearchParams({ limit: String(limit) });
    if (range.start !== '') params.set('start', range.start);
    if (range.end !== '') params.set('end', range.end);
    return `/orvex/iq/agents/${enc(id)}/state/scan?${params.toString()}`;
  },
  query: (id: string): string => `/orvex/iq/agents/${enc(id)}/state/query`,
  value: (id: string, key: string): string => `/orvex/iq/agents/${enc(id)}/state/value/${enc(key)}`,
};

export const agentStateKeys = {
  all: (id: string) => ['agents', 'state', id] as const,
  summary: (id: string) => [...agentStateKeys.all(id), 'summary'] as const,
  scan: (id: string, range: ScanRange) =>
    [...agentStateKeys.all(id), 'scan', range.start, range.end] as const,
};

type Raw = Record<string, unknown>;

function num(value: unknown, fallback = 0): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}

function text(value: unknown): string {
  if (typeof value === 'string') return value;
  return typeof value === 'number' ? String(value) : '';
}

function record(value: unknown): Raw {
  return value !== null && typeof value === 'object' ? (value as Raw) : {};
}

export function readSummary(answer: unknown): StateSummary {
  const raw = record(answer);
  return {
    agentId: text(raw.agentId),
    queryable: raw.queryable === true,
    backend: text(raw.backend),
    totalSize: num(raw.totalSize),
    hotSize: num(raw.hotSize),
    hotBytes: num(raw.hotBytes),
    coldSize: num(raw.coldSize),
    coldBytes: num(raw.coldBytes),
    lastCheckpointId: num(raw.lastCheckpointId, -1),
  };
}

function readEntries(list: unknown): StateEntry[] {
  if (!Array.isArray(list)) return [];
  return list.map((item) => {
    const raw = record(item);
    return { key: text(raw.key), value: raw.value };
  });
}

export function readScan(answer: unknown): StateScan {
  const raw = record(answer);
  const entries = readEntries(raw.entries);
  return {
    count: num(raw.count, entries.length),
    limitApplied: num(raw.limitApplied, SCAN_LIMIT),
    truncated: raw.truncated === true,
    entries,
  };
}

function readGroups(list: unknown): ChartGroup[] {
  if (!Array.isArray(list)) return [];
  return list.map((item) => {
    const raw = record(item);
    const value = raw.value;
    return {
      groupKey: text(raw.groupKey),
      count: num(raw.count),
      value: typeof value === 'number' && Number.isFinite(value) ? value : null,
    };
  });
}

export function readQueryResult(answer: unknown): StateQueryResult {
  const raw = record(answer);
  const common = {
    matched: num(raw.matchedCount),
    scanned: num(raw.totalScanned),
    truncated: raw.truncated === true,
  };
  if (raw.grouped === true) return { grouped: true, groups: readGroups(raw.groups), ...common };
  return { grouped: false, entries: readEntries(raw.entries), ...common };
}

export async function fetchStateSummary(id: string, signal?: AbortSignal): Promise<StateSummary> {
  return readSummary(await apiGet(agentStatePaths.summary(id), signal));
}

export async function fetchStateScan(
  id: string,
  range: ScanRange,
  signal?: AbortSignal,
): Promise<StateScan> {
  return readScan(await apiGet(agentStatePaths.scan(id, range), signal));
}

export function useStateSummary(id: string): UseQueryResult<StateSummary> {
  return useQuery({
    queryKey: agentStateKeys.summary(id),
    queryFn: ({ signal }) => fetchStateSummary(id, signal),
  });
}

export function useStateScan(id: string, range: ScanRange): UseQueryResult<StateScan> {
  return useQuery({
    queryKey: agentStateKeys.scan(id, range),
    queryFn: ({ signal }) => fetchStateScan(id, range, signal),
  });
}

export function useStateQuery(
  id: string,
): UseMutationResult<StateQueryResult, Error, StateQueryBody> {
  return useMutation({
    mutationFn: async (body: StateQueryBody) =>
      readQueryResult(await apiPost(agentStatePaths.query(id), body)),
  });
}

export interface LookupAnswer {
  key: string;
  value: unknown;
}

export function useStateLookup(id: string): UseMutationResult<LookupAnswer, Error, string> {
  return useMutation({
    mutationFn: async (key: string): Promise<LookupAnswer> => {
      const answer = record(await apiGet(agentStatePaths.value(id, key)));
      return { key, value: answer.value };
    },
  });
}
