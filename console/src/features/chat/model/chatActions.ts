// Store operations of the chat: sending on either path, stopping, answering actions, ratings.
import { currentLiveStatus } from '../../../lib/live/liveStatus';
import { sendChatConfirm, sendChatMessage, sendChatStop } from '../../../lib/live/liveChannel';
import {
  useAgentStore,
  type ChatAttachment,
  type ChatMessage,
  type ConfirmResult,
  type PendingAction,
} from '../../agents/store/useAgentStore';
import { deleteFromMessage, postConfirm, postFeedback, postTurn } from '../api/chatApi';
import { readReply } from './reply';
import { isAbort, sendErrorText, type ChatText } from './sendError';

let inFlight: AbortController | null = null;

const store = () => useAgentStore.getState();

export function socketMode(): boolean {
  const status = currentLiveStatus();
  return status.mode === 'ws' && status.connected;
}

export interface SendRequest {
  sessionId: string;
  agentId: string;
  text: string;
  attachments: ChatAttachment[];
  locale?: string;
  now?: Date;
  /** Puts an error text into the interface language. */
  translate: (text: ChatText) => string;
}

export function errorMessage(sessionId: string, content: string, now: Date): ChatMessage {
  return {
    id: `error-${now.getTime()}`,
    sessionId,
    role: 'assistant',
    content,
    timestamp: now.toISOString(),
    isError: true,
  };
}

/**
 * Sends one turn. Over the live socket (no attachments) the reply streams into the store;
 * otherwise the turn is POSTed and the temporary user message is replaced by the stored one.
 */
export async function sendMessage(request: SendRequest): Promise<void> {
  const now = request.now ?? new Date();
  const { sessionId, text, attachments } = request;
  const tmpId = `tmp-${now.getTime()}`;
  const userMessage: ChatMessage = {
    id: tmpId,
    sessionId,
    role: 'user',
    content: text,
    timestamp: now.toISOString(),
    ...(attachments.length > 0 ? { attachments } : {}),
  };
  store().setMessages((list) => [...list, userMessage]);
  if (socketMode() && attachments.length === 0) {
    store().startStream(sessionId);
    sendChatMessage(sessionId, text, request.locale);
    return;
  }
  inFlight?.abort();
  const controller = new AbortController();
  inFlight = controller;
  try {
    const body = { sessionId, message: text, agentId: request.agentId, attachments };
    const answer = await postTurn(
      request.locale ? { ...body, locale: request.locale } : body,
      controller.signal,
    );
    const reply = readReply(answer, { sessionId, now: new Date() });
    store().setMessages((list) => {
      const kept = list.filter(
        (m) => m.id !== tmpId && !(m.id.startsWith('tmp-') && m.content === text),
      );
      return [...kept, { ...userMessage, id: `user-${reply.id}` }, reply];
    });
  } catch (error) {
    if (isAbort(error)) return;
    store().setMessages((list) => [
      ...list,
      errorMessage(sessionId, request.translate(sendErrorText(error)), now),
    ]);
  } finally {
    if (inFlight === controller) inFlight = null;
  }
}

/** Turns a finished streamed reply into a message. */
export function settleStream(sessionId: string, now: Date = new Date()): void {
  const reply = store().streamingMessage[sessionId];
  if (reply === undefined) return;
  const content =
    reply.content === '' && reply.error !== null ? `Error: ${reply.error}` : reply.content;
  if (content !== '') {
    const message: ChatMessage = {
      id: reply.messageId ?? `stream-${now.getTime()}`,
      sessionId,
      role: 'assistant',
      content,
      timestamp: now.toISOString(),
      ...(reply.toolCalls.length > 0 ? { toolCalls: reply.toolCalls } : {}),
      ...(reply.error !== null && reply.content === '' ? { isError: true } : {}),
    };
    store().setMessages((list) => [...list, message]);
  }
  store().dropStream(sessionId);
}

/** Aborts the request, stops the stream and keeps what had arrived. */
export function stopSending(sessionId: string | null): void {
  inFlight?.abort();
  inFlight = null;
  if (sessionId === null || store().activeStream !== sessionId) return;
  sendChatStop(sessionId);
  settleStream(sessionId);
}

export function isSending(): boolean {
  return inFlight !== null;
}

function markAction(actionId: string, change: Partial<PendingAction>): void {
  store().setMessages((list) =>
    list.map((m) =>
      m.pendingAction?.actionId === actionId
        ? { ...m, pendingAction: { ...m.pendingAction, ...change } }
        : m,
    ),
  );
}

/** Applies a confirmation result to every card of that action and appends its content. */
export function applyResult(sessionId: string, result: ConfirmResult, now = new Date()): void {
  const resolution =
    result.status === 'cancelled' ? 'denied' : result.status === 'expired' ? 'expired' : 'approved';
  markAction(result.actionId, { resolved: true, resolution });
  const content = result.content ?? result.error ?? '';
  if (result.status === 'expired' || content === '') return;
  const message: ChatMessage = {
    id: result.messageId ?? `assistant-${now.getTime()}`,
    sessionId,
    role: 'assistant',
    content,
    timestamp: result.timestamp ?? now.toISOString(),
    ...(result.toolCalls && result.toolCalls.length > 0 ? { toolCalls: result.toolCalls } : {}),
    ...(result.status === 'failed' ? { isError: true } : {}),
  };
  store().setMessages((list) => [...list, message]);
}

/** Answers a pending action; a failed request is undone and the answer goes over the socket. */
export async function answerAction(
  sessionId: string,
  actionId: string,
  confirmed: boolean,
): Promise<void> {
  markAction(actionId, { resolved: true, resolution: confirmed ? 'approved' : 'denied' });
  try {
    const answer = (await postConfirm(actionId, confirmed)) as Record<string, unknown> | null;
    const status = typeof answer?.status === 'string' ? answer.status : 'executed';
    const text = (key: string) => (typeof answer?.[key] === 'string' ? answer[key] : undefined);
    applyResult(sessionId, {
      actionId,
      status: confirmed ? status : status === 'expired' ? 'expired' : 'cancelled',
      content: text('content'),
      messageId: text('messageId'),
      timestamp: text('timestamp'),
    });
  } catch {
    store().setMessages((list) =>
      list.map((m) => {
        if (m.pendingAction?.actionId !== actionId) return m;
        const action = { ...m.pendingAction, resolved: false };
        delete action.resolution;
        return { ...m, pendingAction: action };
      }),
    );
    sendChatConfirm(sessionId, actionId, confirmed);
  }
}

/** Sets or clears a rating at once; a failed request restores the old one. */
export async function rateMessage(messageId: string, rating: 'up' | 'down'): Promise<void> {
  const old = store().messages.find((m) => m.id === messageId)?.feedback;
  const next = old === rating ? undefined : rating;
  const setFeedback = (value: 'up' | 'down' | undefined) =>
    store().setMessages((list) =>
      list.map((m) => {
        if (m.id !== messageId) return m;
        const next = { ...m };
        if (value === undefined) delete next.feedback;
        else next.feedback = value;
        return next;
      }),
    );
  setFeedback(next);
  try {
    await postFeedback(messageId, next ?? null);
  } catch {
    setFeedback(old);
  }
}

/** Deletes a stored user message and its successors on the server, then cuts the list there. */
export async function cutFrom(sessionId: string, messageId: string): Promise<void> {
  await deleteFromMessage(sessionId, messageId);
  store().setMessages((list) => {
    const index = list.findIndex((m) => m.id === messageId);
    return index < 0 ? list : list.slice(0, index);
  });
}

/**
 * Takes what the live channel left for a session into the message list: a finished reply, an
 * action card (for the last assistant message) and a confirmation result.
 */
export function absorbLiveReply(sessionId: string): void {
  const reply = store().streamingMessage[sessionId];
  if (reply === undefined) return;
  const streaming = store().activeStream === sessionId && !reply.done;
  if (streaming) return;
  if (reply.done) settleStream(sessionId);
  if (reply.pendingAction !== null) {
    const action = reply.pendingAction;
    store().setMessages((list) => {
      const index = list.findLastIndex((m) => m.role === 'assistant' && m.sessionId === sessionId);
      if (index < 0) return list;
      return list.map((m, i) => (i === index ? { ...m, pendingAction: action } : m));
    });
  }
  if (reply.confirmResult !== null) applyResult(sessionId, reply.confirmResult);
  store().dropStream(sessionId);
}
