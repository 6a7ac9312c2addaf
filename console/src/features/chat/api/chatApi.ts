// Chat endpoints: sessions, turns, action answers, ratings and uploads.
import { apiDelete, apiGet, apiPost, apiPut } from '../../../lib/http/client';
import { apiUploadFile } from '../../../lib/http/upload';
import type { ChatAttachment, ChatSession } from '../../agents/store/useAgentStore';
import { readAttachment, readSession, readSessions } from '../model/reply';

const enc = encodeURIComponent;

export const chatPaths = {
  sessions: '/orvex/chat/sessions',
  session: (id: string): string => `/orvex/chat/sessions/${enc(id)}`,
  message: (sessionId: string, messageId: string): string =>
    `/orvex/chat/sessions/${enc(sessionId)}/messages/${enc(messageId)}`,
  turn: '/orvex/chat',
  confirm: '/orvex/chat/confirm',
  feedback: '/orvex/chat/feedback',
  upload: '/orvex/uploads',
};

/** The session list; a failed read is no sessions. */
export async function fetchSessions(): Promise<ChatSession[]> {
  try {
    return readSessions(await apiGet(chatPaths.sessions));
  } catch {
    return [];
  }
}

export async function createSession(agentId: string): Promise<ChatSession> {
  const session = readSession(await apiPost(chatPaths.sessions, { agentId }));
  if (session === null) throw new Error('Server returned a malformed session');
  return session;
}

export const fetchHistory = (id: string): Promise<unknown> => apiGet(chatPaths.session(id));
export const renameSession = (id: string, title: string): Promise<unknown> =>
  apiPut(chatPaths.session(id), { title });
export const deleteSession = (id: string): Promise<unknown> => apiDelete(chatPaths.session(id));
export const deleteFromMessage = (sessionId: string, messageId: string): Promise<unknown> =>
  apiDelete(chatPaths.message(sessionId, messageId));

export interface TurnBody {
  sessionId: string;
  message: string;
  agentId: string;
  attachments: ChatAttachment[];
  locale?: string;
}

export const postTurn = (body: TurnBody, signal: AbortSignal): Promise<unknown> =>
  apiPost(chatPaths.turn, body, signal);
export const postConfirm = (actionId: string, confirmed: boolean): Promise<unknown> =>
  apiPost(chatPaths.confirm, { actionId, confirmed });
export const postFeedback = (messageId: string, rating: 'up' | 'down' | null): Promise<unknown> =>
  apiPost(chatPaths.feedback, { messageId, rating });

export async function uploadDocument(
  file: File,
  onProgress: (percent: number) => void,
): Promise<ChatAttachment> {
  const answer = readAttachment(await apiUploadFile(chatPaths.upload, file, onProgress));
  if (answer === null) throw new Error('Invalid response body');
  return answer;
}
