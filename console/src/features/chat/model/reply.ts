// Turning server answers into the chat's messages and sessions.
import type {
  ChatAttachment,
  ChatMessage,
  ChatSession,
  PendingAction,
  ToolCall,
} from '../../agents/store/useAgentStore';

type Json = Record<string, unknown>;

export const SORRY_TEXT = 'Sorry, something went wrong. Please try again.';
export const NO_REPLY_TEXT =
  'I received your message but could not generate a response. Please try again.';

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

function isObject(value: unknown): value is Json {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

/** Epoch milliseconds or text as ISO text; anything else is `fallback`. */
export function isoTime(value: unknown, fallback: string): string {
  if (typeof value === 'number' && Number.isFinite(value)) return new Date(value).toISOString();
  return typeof value === 'string' && value !== '' ? value : fallback;
}

export function readToolCalls(value: unknown): ToolCall[] {
  if (!Array.isArray(value)) return [];
  return value.filter((call): call is ToolCall => isObject(call) && text(call.toolName) !== '');
}

export function readAttachment(value: unknown): ChatAttachment | null {
  if (!isObject(value) || text(value.fileId) === '') return null;
  return {
    fileId: text(value.fileId),
    filename: text(value.filename) || text(value.fileId),
    sourceType: text(value.sourceType),
    sizeBytes: typeof value.sizeBytes === 'number' ? value.sizeBytes : 0,
  };
}

export interface ReplyKeys {
  sessionId: string;
  now: Date;
}

/** The assistant message of a request–answer turn. */
export function readReply(answer: unknown, { sessionId, now }: ReplyKeys): ChatMessage {
  const body = isObject(answer) ? answer : {};
  const content =
    [body.content, body.message, body.response, body.reply].map(text).find((t) => t !== '') ??
    ('error' in body ? SORRY_TEXT : NO_REPLY_TEXT);
  const id = text(body.messageId) || text(body.id) || `assistant-${now.getTime()}`;
  const message: ChatMessage = {
    id,
    sessionId,
    role: 'assistant',
    content,
    timestamp: isoTime(body.timestamp, now.toISOString()),
  };
  const calls = readToolCalls(body.toolCalls);
  if (calls.length > 0) message.toolCalls = calls;
  if (body.actionType === 'pending_confirmation' && text(body.actionId) !== '') {
    message.pendingAction = pendingAction(body);
  }
  return message;
}

export function pendingAction(body: Json): PendingAction {
  const toolName = text(body.toolName);
  const action: PendingAction = {
    actionId: text(body.actionId),
    toolName,
    confirmationMessage: text(body.confirmationMessage) || toolName,
    riskLevel: body.riskLevel === 'high' ? 'high' : 'low',
  };
  if (typeof body.toolCallCount === 'number') action.toolCallCount = body.toolCallCount;
  return action;
}

/** A stored history entry: roles as user/assistant, ISO times, only known ratings. */
export function readHistoryMessage(value: unknown, sessionId: string): ChatMessage | null {
  if (!isObject(value)) return null;
  const id = text(value.id) || text(value.messageId);
  if (id === '') return null;
  const message: ChatMessage = {
    id,
    sessionId,
    role: value.role === 'user' ? 'user' : 'assistant',
    content: text(value.content),
    timestamp: isoTime(value.timestamp, new Date(0).toISOString()),
  };
  const attachments = Array.isArray(value.attachments)
    ? value.attachments.map(readAttachment).filter((a): a is ChatAttachment => a !== null)
    : [];
  if (attachments.length > 0) message.attachments = attachments;
  const calls = readToolCalls(value.toolCalls);
  if (calls.length > 0) message.toolCalls = calls;
  if (value.feedback === 'up' || value.feedback === 'down') message.feedback = value.feedback;
  if (value.isError === true) message.isError = true;
  if (isObject(value.pendingAction) && text(value.pendingAction.actionId) !== '') {
    message.pendingAction = pendingAction(value.pendingAction);
  }
  return message;
}

function listOf(answer: unknown, member: string): unknown[] {
  if (Array.isArray(answer)) return answer;
  const inner = isObject(answer) ? answer[member] : undefined;
  return Array.isArray(inner) ? inner : [];
}

export function readHistory(answer: unknown, sessionId: string): ChatMessage[] {
  return listOf(answer, 'messages')
    .map((entry) => readHistoryMessage(entry, sessionId))
    .filter((m): m is ChatMessage => m !== null);
}

export function readSession(value: unknown): ChatSession | null {
  if (!isObject(value) || text(value.id) === '') return null;
  const createdAt = isoTime(value.createdAt, '');
  return {
    id: text(value.id),
    title: text(value.title),
    agentId: text(value.agentId),
    agentName: text(value.agentName),
    createdAt,
    updatedAt: isoTime(value.updatedAt, createdAt),
    lastMessage: text(value.lastMessage),
    lastAssistantPreview: text(value.lastAssistantPreview),
    messageCount: typeof value.messageCount === 'number' ? value.messageCount : 0,
    hasNegativeFeedback: value.hasNegativeFeedback === true,
  };
}

export function readSessions(answer: unknown): ChatSession[] {
  return listOf(answer, 'sessions')
    .map(readSession)
    .filter((s): s is ChatSession => s !== null);
}

/** Local ids belong to messages the server has not stored. */
export function isLocalId(id: string): boolean {
  return id.startsWith('tmp-') || id.startsWith('stream-') || id.startsWith('error-');
}
