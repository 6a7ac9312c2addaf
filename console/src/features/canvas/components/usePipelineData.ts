import { useCallback, useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { apiGet } from '../../../lib/http/client';
import { normalizeAgents, type Agent } from '../../agents/model/agentRecord';
import { readPipelineList, type PipelineRecord } from '../../pipelines/components/pipelineRecord';
import { showToast } from '../../../shared/toast/useToastStore';

export interface PipelineData {
  loading: boolean;
  loaded: boolean;
  pipelines: PipelineRecord[];
  agents: Agent[];
  refresh: () => Promise<void>;
}

interface Lists {
  loading: boolean;
  loaded: boolean;
  pipelines: PipelineRecord[];
  agents: Agent[];
}

function agentList(answer: unknown): unknown[] {
  if (Array.isArray(answer)) return answer;
  const inner = (answer as { agents?: unknown } | null)?.agents;
  return Array.isArray(inner) ? inner : [];
}

async function fetchLists(): Promise<Lists> {
  const [pipelines, agents] = await Promise.all([
    apiGet('/orvex/pipelines'),
    apiGet('/orvex/agents'),
  ]);
  return {
    loading: false,
    loaded: true,
    pipelines: readPipelineList(pipelines),
    agents: normalizeAgents(agentList(agents)),
  };
}

/** The saved pipelines and the server's agents, read together. */
export function usePipelineData(): PipelineData {
  const { t } = useTranslation();
  const [state, setState] = useState<Lists>({
    loading: true,
    loaded: false,
    pipelines: [],
    agents: [],
  });
  const onError = useCallback(
    (e: unknown) => {
      setState((s) => ({ ...s, loading: false }));
      const message = e instanceof Error && e.message !== '' ? e.message : '';
      showToast(
        message || t('canvas.load.listFailed', "Couldn't fetch pipelines, templates or agents"),
        'error',
      );
    },
    [t],
  );
  const refresh = useCallback(() => fetchLists().then(setState, onError), [onError]);
  useEffect(() => {
    let alive = true;
    fetchLists().then(
      (lists) => {
        if (alive) setState(lists);
      },
      (e: unknown) => {
        if (alive) onError(e);
      },
    );
    return () => {
      alive = false;
    };
  }, [onError]);
  return { ...state, refresh };
}
