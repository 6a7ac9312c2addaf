import {
  useMutation,
  useQueryClient,
  type QueryClient,
  type UseMutationResult,
} from '@tanstack/react-query';
import { normalizeAgent, type Agent, type AgentBody } from '../model/agentRecord';
import {
  prependAgent,
  removeAgent,
  replaceAgent,
  statusAfterStart,
  statusAfterStop,
  withStatus,
} from '../model/agentListUpdates';
import {
  agentKeys,
  cloneAgent,
  deleteAgent,
  importAgent,
  MALFORMED_AGENT,
  postAgent,
  startAgent,
  stopAgent,
  updateAgent,
} from './agents';

// Every write changes the cached list at once, then the list and the counters are read again
// (the live channel also pushes both after each change).

function patchList(client: QueryClient, change: (list: Agent[]) => Agent[]): void {
  client.setQueryData<Agent[]>(agentKeys.list(), (list) => (list ? change(list) : list));
}

function refresh(client: QueryClient): Promise<unknown> {
  return Promise.all([
    client.invalidateQueries({ queryKey: agentKeys.list() }),
    client.invalidateQueries({ queryKey: agentKeys.stats() }),
  ]);
}

export function useCreateAgent(): UseMutationResult<Agent, Error, AgentBody> {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (body: AgentBody) => postAgent(body),
    onSuccess: (agent) => {
      patchList(client, (list) => prependAgent(list, agent));
      return refresh(client);
    },
  });
}

export interface AgentUpdate {
  id: string;
  body: AgentBody;
}

/** Resolves with the agent as the list now holds it. */
export function useUpdateAgent(): UseMutationResult<Agent, Error, AgentUpdate> {
  const client = useQueryClient();
  return useMutation({
    mutationFn: async ({ id, body }: AgentUpdate) => {
      const answer = await updateAgent(id, body);
      const cached = client.getQueryData<Agent[]>(agentKeys.list())?.find((e) => e.id === id);
      const before = cached ?? normalizeAgent({ ...body, id });
      const [agent] = before ? replaceAgent([before], id, answer) : [];
      if (!agent) throw new Error(MALFORMED_AGENT);
      return agent;
    },
    onSuccess: (agent) => {
      patchList(client, (list) => list.map((entry) => (entry.id === agent.id ? agent : entry)));
      return refresh(client);
    },
  });
}

export function useDeleteAgent(): UseMutationResult<unknown, Error, string> {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (id: string) => deleteAgent(id),
    onSuccess: (_answer, id) => {
      patchList(client, (list) => removeAgent(list, id));
      return refresh(client);
    },
  });
}

export interface AgentClone {
  id: string;
  name: string;
}

export function useCloneAgent(): UseMutationResult<Agent, Error, AgentClone> {
  const client = useQueryClient();
  return useMutation({
    mutationFn: ({ id, name }: AgentClone) => cloneAgent(id, name),
    onSuccess: (agent) => {
      patchList(client, (list) => prependAgent(list, agent));
      return refresh(client);
    },
  });
}

export function useImportAgent(): UseMutationResult<Agent, Error, string> {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (yaml: string) => importAgent(yaml),
    onSuccess: (agent) => {
      patchList(client, (list) => prependAgent(list, agent));
      return refresh(client);
    },
  });
}

export function useStartAgent(): UseMutationResult<unknown, Error, string> {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (id: string) => startAgent(id),
    onSuccess: (answer, id) => {
      patchList(client, (list) => withStatus(list, id, statusAfterStart(answer)));
      return refresh(client);
    },
  });
}

export function useStopAgent(): UseMutationResult<unknown, Error, string> {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (id: string) => stopAgent(id),
    onSuccess: (answer, id) => {
      patchList(client, (list) => withStatus(list, id, statusAfterStop(answer)));
      return refresh(client);
    },
  });
}
