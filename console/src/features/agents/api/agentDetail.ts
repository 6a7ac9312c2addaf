import {
  useMutation,
  useQuery,
  useQueryClient,
  type UseMutationResult,
  type UseQueryResult,
} from '@tanstack/react-query';
import { apiGet, apiPost, apiRequest } from '../../../lib/http/client';
import { ApiError } from '../../../lib/http/errors';
import { readAgentMetrics, meansAgentGone, type AgentMetrics } from '../model/agentMetrics';
import {
  readAuditEntries,
  readPipelinesUsing,
  readRevisions,
  readReviewAnswer,
  readTestResult,
  readTopicCounts,
  readWebhookTopics,
  type AuditEntry,
  type PipelineUse,
  type Revision,
  type ReviewAnswer,
  type TestResult,
  type TopicCount,
} from '../model/agentDetailRecords';
import { agentKeys } from './agents';

// One agent in depth: health, revisions, activity, dry runs, export and rule review.

const enc = encodeURIComponent;

export const agentDetailPaths = {
  metrics: (id: string): string => `/orvex/agents/${enc(id)}/metrics`,
  revisions: (id: string): string => `/orvex/agents/${enc(id)}/revisions`,
  restore: (id: string, revision: number): string =>
    `/orvex/agents/${enc(id)}/revisions/${revision}/restore`,
  audit: (id: string): string => `/orvex/audit?resource=${enc(`agent:${id}`)}&limit=50`,
  test: (id: string): string => `/orvex/agents/${enc(id)}/test`,
  export: (id: string): string => `/orvex/agents/${enc(id)}/export`,
  reviewRules: (): string => '/orvex/agents/review-rules',
  topics: (): string => '/orvex/events',
  sources: (): string => '/orvex/sources',
  pipelines: (id: string): string => `/orvex/pipelines?agentId=${enc(id)}`,
};

export const agentDetailKeys = {
  all: [...agentKeys.all, 'detail'] as const,
  metrics: (id: string) => [...agentDetailKeys.all, id, 'metrics'] as const,
  revisions: (id: string) => [...agentDetailKeys.all, id, 'revisions'] as const,
  audit: (id: string) => [...agentDetailKeys.all, id, 'audit'] as const,
  pipelines: (id: string) => [...agentDetailKeys.all, id, 'pipelines'] as const,
  topicCounts: () => [...agentDetailKeys.all, 'topic-counts'] as const,
  webhookTopics: () => [...agentDetailKeys.all, 'webhook-topics'] as const,
};

export const METRICS_REFRESH_MS = 30_000;

/** Read every 30 s until a failure says the agent no longer exists. */
export function useAgentMetricsQuery(id: string): UseQueryResult<AgentMetrics> {
  return useQuery({
    queryKey: agentDetailKeys.metrics(id),
    queryFn: async ({ signal }) =>
      readAgentMetrics(await apiGet(agentDetailPaths.metrics(id), signal)),
    refetchInterval: (query) =>
      query.state.error && meansAgentGone(query.state.error) ? false : METRICS_REFRESH_MS,
  });
}

export function useRevisionsQuery(id: string): UseQueryResult<Revision[]> {
  return useQuery({
    queryKey: agentDetailKeys.revisions(id),
    queryFn: async ({ signal }) =>
      readRevisions(await apiGet(agentDetailPaths.revisions(id), signal)),
  });
}

export function useAuditQuery(id: string): UseQueryResult<AuditEntry[]> {
  return useQuery({
    queryKey: agentDetailKeys.audit(id),
    queryFn: async ({ signal }) =>
      readAuditEntries(await apiGet(agentDetailPaths.audit(id), signal)),
  });
}

export function usePipelinesUsingQuery(id: string): UseQueryResult<PipelineUse[]> {
  return useQuery({
    queryKey: agentDetailKeys.pipelines(id),
    queryFn: async ({ signal }) =>
      readPipelinesUsing(await apiGet(agentDetailPaths.pipelines(id), signal)),
  });
}

/** Topic counts and webhook topics are read once per visit. */
export function useTopicCountsQuery(): UseQueryResult<TopicCount[]> {
  return useQuery({
    queryKey: agentDetailKeys.topicCounts(),
    queryFn: async ({ signal }) => readTopicCounts(await apiGet(agentDetailPaths.topics(), signal)),
    staleTime: Infinity,
  });
}

export function useWebhookTopicsQuery(): UseQueryResult<string[]> {
  return useQuery({
    queryKey: agentDetailKeys.webhookTopics(),
    queryFn: async ({ signal }) =>
      readWebhookTopics(await apiGet(agentDetailPaths.sources(), signal)),
    staleTime: Infinity,
  });
}

export function useRestoreRevision(id: string): UseMutationResult<unknown, Error, number> {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (revision: number) => apiPost(agentDetailPaths.restore(id, revision), {}),
    onSuccess: () =>
      Promise.all([
        client.invalidateQueries({ queryKey: agentDetailKeys.revisions(id) }),
        client.invalidateQueries({ queryKey: agentKeys.list() }),
        client.invalidateQueries({ queryKey: agentDetailKeys.audit(id) }),
      ]),
  });
}

/** The dry run: JSON text goes as `payload_json`, anything else as raw `payload`. */
export function testRunBody(payload: string): Record<string, unknown> {
  try {
    return { payload_json: JSON.parse(payload) as unknown };
  } catch {
    return { payload };
  }
}

export function useTestRun(id: string): UseMutationResult<TestResult, Error, string> {
  return useMutation({
    mutationFn: async (payload: string): Promise<TestResult> =>
      readTestResult(await apiPost(agentDetailPaths.test(id), testRunBody(payload))),
  });
}

export interface RuleReviewBody {
  engineType: string;
  inputTopic: string;
  outputTopic: string;
  description: string;
  rules: unknown;
  stopOnFirstMatch: boolean;
  locale: string;
}

export function useRuleReview(): UseMutationResult<ReviewAnswer, Error, RuleReviewBody> {
  return useMutation({
    mutationFn: async (body: RuleReviewBody): Promise<ReviewAnswer> =>
      readReviewAnswer(await apiPost(agentDetailPaths.reviewRules(), body)),
  });
}

export interface ExportedAgent {
  text: string;
  /** The file name the server suggested, if any. */
  suggestedName: string | null;
}

/** The file name in a Content-Disposition header's `filename="…"`. */
export function dispositionFileName(header: string | null): string | null {
  const match = header ? /filename="([^"]+)"/i.exec(header) : null;
  return match?.[1] ?? null;
}

/** The YAML export; a refusal of any kind reads "HTTP {status}". */
export async function fetchAgentExport(id: string): Promise<ExportedAgent> {
  let response: Response;
  try {
    response = await apiRequest(agentDetailPaths.export(id), {
      headers: { Accept: 'application/x-yaml' },
    });
  } catch (error) {
    if (error instanceof ApiError) throw new Error(`HTTP ${error.status}`, { cause: error });
    throw error;
  }
  return {
    text: await response.text(),
    suggestedName: dispositionFileName(response.headers.get('Content-Disposition')),
  };
}
