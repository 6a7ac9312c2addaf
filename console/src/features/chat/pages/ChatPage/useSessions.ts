// The session list and the open session: load, open, rename and delete with roll-back.
import { useCallback, useEffect, useState } from 'react';
import { useQueryClient } from '@tanstack/react-query';
import { agentKeys } from '../../../agents/api/agents';
import { useAgentStore, type ChatSession } from '../../../agents/store/useAgentStore';
import { deleteSession, fetchHistory, fetchSessions, renameSession } from '../../api/chatApi';
import { readHistory } from '../../model/reply';

export interface SessionsApi {
  sessions: ChatSession[];
  sessionId: string | null;
  setSessionId: (id: string | null) => void;
  open: (session: ChatSession) => Promise<void>;
  startNew: () => void;
  rename: (session: ChatSession, title: string) => Promise<void>;
  remove: (session: ChatSession) => Promise<void>;
}

export function useSessions(): SessionsApi {
  const sessions = useAgentStore((s) => s.sessions);
  const [sessionId, setSessionId] = useState<string | null>(null);
  const { setSessions, setMessages } = useAgentStore.getState();

  const client = useQueryClient();
  useEffect(() => {
    void fetchSessions().then((list) => {
      setSessions(() => list);
      // Reading the sessions creates the system assistant when it is missing: list agents again.
      void client.invalidateQueries({ queryKey: agentKeys.list() });
    });
  }, [setSessions, client]);

  const open = useCallback(
    async (session: ChatSession) => {
      setSessionId(session.id);
      try {
        const history = readHistory(await fetchHistory(session.id), session.id);
        setMessages(() => history);
      } catch {
        // A history that cannot be read keeps what is shown.
      }
    },
    [setMessages],
  );

  const startNew = useCallback(() => {
    setSessionId(null);
    setMessages(() => []);
  }, [setMessages]);

  const rename = async (session: ChatSession, title: string) => {
    const patch = (value: string) =>
      setSessions((list) => list.map((s) => (s.id === session.id ? { ...s, title: value } : s)));
    patch(title);
    try {
      await renameSession(session.id, title);
    } catch {
      patch(session.title);
    }
  };

  const remove = async (session: ChatSession) => {
    const before = useAgentStore.getState().sessions;
    setSessions((list) => list.filter((s) => s.id !== session.id));
    if (session.id === sessionId) startNew();
    try {
      await deleteSession(session.id);
    } catch {
      setSessions(() => before);
    }
  };

  return { sessions, sessionId, setSessionId, open, startNew, rename, remove };
}
