import { apiDelete, apiFetch, apiGet, apiGetText, apiPost, apiPut } from '../../../lib/http/client';
import type { PipelineGraph } from '../model/pipelineDiff';

// The one place that spells the pipelines endpoints; canvas, monitor and schedules import it.

export interface PipelineAgent {
  id?: string;
  name?: string;
  engineType?: string;
  status?: string;
}

export interface PipelineRecord {
  id: string;
  name: string;
  description?: string | null;
  lifecycleState?: string | null;
  lastFailureReason?: string | null;
  createdAt?: string | null;
  lastStateChangedAt?: string | null;
  agents?: PipelineAgent[] | null;
  agentIds?: string[] | null;
  topics?: string[] | null;
  nodes?: unknown[] | null;
  edges?: unknown[] | null;
}

export interface PipelineVersion {
  version: number;
  note?: string | null;
  author?: string | null;
  createdAt?: string | null;
  deployed?: boolean;
}

export interface VersionHistory {
  versions?: PipelineVersion[];
  deployedVersion?: number | null;
}

export interface MetricsAnswer {
  edges?: unknown;
  nodes?: unknown;
}

export interface YamlImportAnswer {
  name?: string;
  agentIds?: unknown[];
  pipelineId?: string;
}

/** The server keeps the canvas's drawing as it was sent; the canvas names its node types. */
export interface DraftAnswer<Node = unknown, Edge = unknown> {
  exists?: boolean;
  name?: string;
  description?: string;
  graph?: { nodes?: Node[]; edges?: Edge[] };
}

const enc = encodeURIComponent;
const base = '/orvex/pipelines';

export const pipelinePaths = {
  list: (): string => base,
  one: (id: string): string => `${base}/${enc(id)}`,
  metrics: (id: string): string => `${base}/${enc(id)}/metrics`,
  versions: (id: string): string => `${base}/${enc(id)}/versions`,
  version: (id: string, version: number): string => `${base}/${enc(id)}/versions/${version}`,
  deployVersion: (id: string, version: number): string =>
    `${base}/${enc(id)}/versions/${version}/deploy`,
  exportYaml: (id: string): string => `${base}/${enc(id)}/export`,
  importYaml: (): string => `${base}/import`,
  cloneAsTemplate: (id: string): string => `${base}/${enc(id)}/clone-as-template`,
  draft: (): string => `${base}/draft`,
  draftOf: (key: string): string => `${base}/draft?key=${enc(key)}`,
};

export const pipelineKeys = {
  all: ['pipelines'] as const,
  list: () => [...pipelineKeys.all, 'list'] as const,
  detail: (id: string) => [...pipelineKeys.all, 'detail', id] as const,
  versions: (id: string) => [...pipelineKeys.all, 'versions', id] as const,
  metrics: (id: string) => [...pipelineKeys.all, 'metrics', id] as const,
};

/** The list answer is an array, or an object whose `pipelines` is the array. */
export function readPipelineList(answer: unknown): PipelineRecord[] {
  const list = Array.isArray(answer)
    ? answer
    : (answer as { pipelines?: unknown } | null)?.pipelines;
  return Array.isArray(list) ? (list as PipelineRecord[]) : [];
}

export async function fetchPipelines(signal?: AbortSignal): Promise<PipelineRecord[]> {
  return readPipelineList(await apiGet(pipelinePaths.list(), signal));
}

/** One stored pipeline; an answer without an id counts as none. */
export async function fetchPipeline(
  id: string,
  signal?: AbortSignal,
): Promise<PipelineRecord | null> {
  const answer = await apiGet<PipelineRecord | null>(pipelinePaths.one(id), signal);
  return answer && answer.id ? answer : null;
}

export function createPipeline(body: unknown): Promise<{ pipelineId?: string; id?: string }> {
  return apiPost(pipelinePaths.list(), body);
}

export function updatePipeline(id: string, body: unknown): Promise<unknown> {
  return apiPut(pipelinePaths.one(id), body);
}

export function deletePipeline(id: string): Promise<unknown> {
  return apiDelete(pipelinePaths.one(id));
}

export function fetchPipelineMetrics(id: string, signal?: AbortSignal): Promise<MetricsAnswer> {
  return apiGet<MetricsAnswer>(pipelinePaths.metrics(id), signal);
}

export function fetchVersionHistory(id: string, signal?: AbortSignal): Promise<VersionHistory> {
  return apiGet<VersionHistory>(pipelinePaths.versions(id), signal);
}

export async function fetchVersionGraph(
  id: string,
  version: number,
): Promise<PipelineGraph | null> {
  const answer = await apiGet<{ graph?: PipelineGraph } | null>(pipelinePaths.version(id, version));
  return answer?.graph ?? null;
}

export function deployVersion(id: string, version: number): Promise<unknown> {
  return apiPost(pipelinePaths.deployVersion(id, version), {});
}

/** The version the server runs: its own mark, else the version flagged deployed. */
export function deployedVersionOf(history: VersionHistory | null | undefined): number | null {
  if (typeof history?.deployedVersion === 'number') return history.deployedVersion;
  return history?.versions?.find((v) => v.deployed)?.version ?? null;
}

export function exportPipelineYaml(id: string): Promise<string> {
  return apiGetText(pipelinePaths.exportYaml(id));
}

export function importPipelineYaml(text: string): Promise<YamlImportAnswer> {
  return apiFetch<YamlImportAnswer>(pipelinePaths.importYaml(), {
    method: 'POST',
    body: text,
    headers: { 'Content-Type': 'application/x-yaml' },
  });
}

export function cloneAsTemplate(id: string, fields: unknown): Promise<unknown> {
  return apiPost(pipelinePaths.cloneAsTemplate(id), fields);
}

/** `keepalive` lets the request outlive the page, for the draft sent as the page goes away. */
export function saveDraft(body: unknown, { keepalive = false } = {}): Promise<unknown> {
  return apiFetch(pipelinePaths.draft(), { method: 'PUT', json: body, keepalive });
}

export function fetchDraft<Node, Edge>(key: string): Promise<DraftAnswer<Node, Edge> | null> {
  return apiGet<DraftAnswer<Node, Edge> | null>(pipelinePaths.draftOf(key));
}

export function deleteDraft(key: string): Promise<unknown> {
  return apiDelete(pipelinePaths.draftOf(key));
}
