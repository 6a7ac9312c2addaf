import { useQuery, type UseQueryResult } from '@tanstack/react-query';
import { apiGet } from '../../../lib/http/client';
import { ApiError } from '../../../lib/http/errors';
import { metricsPollInterval } from '../model/sparkline';

// One agent's streaming snapshot over a time range, polled while the page is open.

export const METRIC_RANGES = ['15m', '1h', '6h', '24h'] as const;
export type MetricRange = (typeof METRIC_RANGES)[number];

export interface MetricField {
  field: string;
  provenance: string;
  sums: number[];
  sumOverRange: number;
  maxOverRange: number;
  countOverRange: number;
}

export interface TopKey {
  key: string;
  count: number;
}

export interface StreamingSnapshot {
  agentName: string;
  /** True when the streaming collector answered; false for the platform-events fallback. */
  fromCollector: boolean;
  eventsPerMinute: number;
  totalEventsInRange: number;
  totalEventsAllTime: number;
  trackedKeyCount: number;
  fields: MetricField[];
  topKeys: TopKey[];
}

export const streamingMetricsPath = (id: string, range: MetricRange): string =>
  `/orvex/streaming/agents/${encodeURIComponent(id)}/metrics?range=${range}`;

export const streamingMetricsKeys = {
  one: (id: string, range: MetricRange) => ['agents', 'streamingMetrics', id, range] as const,
};

type Raw = Record<string, unknown>;

function record(value: unknown): Raw {
  return value !== null && typeof value === 'object' ? (value as Raw) : {};
}

function num(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

function text(value: unknown): string {
  if (typeof value === 'string') return value;
  return typeof value === 'number' ? String(value) : '';
}

function list(value: unknown): Raw[] {
  return Array.isArray(value) ? value.map(record) : [];
}

export function readSnapshot(answer: unknown): StreamingSnapshot {
  const raw = record(answer);
  return {
    agentName: text(raw.agentName),
    fromCollector: raw.source === 'streaming-collector',
    eventsPerMinute: num(raw.eventsPerMinute),
    totalEventsInRange: num(raw.totalEventsInRange),
    totalEventsAllTime: num(raw.totalEventsAllTime),
    trackedKeyCount: num(raw.trackedKeyCount),
    fields: list(raw.fields).map((field) => ({
      field: text(field.field),
      provenance: text(field.provenance),
      sums: list(field.points).map((point) => num(point.sum)),
      sumOverRange: num(field.sumOverRange),
      maxOverRange: num(field.maxOverRange),
      countOverRange: num(field.countOverRange),
    })),
    topKeys: list(raw.topKeys).map((key) => ({ key: text(key.key), count: num(key.count) })),
  };
}

export async function fetchStreamingSnapshot(
  id: string,
  range: MetricRange,
  signal?: AbortSignal,
): Promise<StreamingSnapshot> {
  return readSnapshot(await apiGet(streamingMetricsPath(id, range), signal));
}

/** Polls every five seconds; a range change or a refresh aborts the request in flight. */
export function useStreamingSnapshot(
  id: string,
  range: MetricRange,
  enabled: boolean,
): UseQueryResult<StreamingSnapshot> {
  return useQuery({
    queryKey: streamingMetricsKeys.one(id, range),
    queryFn: ({ signal }) => fetchStreamingSnapshot(id, range, signal),
    enabled,
    refetchInterval: metricsPollInterval(),
  });
}

/** 404: the collector has recorded nothing for this agent yet (polling goes on until it has). */
export function isNotTracked(error: unknown): boolean {
  return error instanceof ApiError && error.status === 404;
}
