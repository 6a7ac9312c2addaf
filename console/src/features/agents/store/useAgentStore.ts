import { create } from 'zustand';

export interface AgentStats {
  activeAgents: number;
  eventsToday: number;
  notificationsSent: number;
}

export interface ToolCall {
  toolName: string;
  status: string;
  [member: string]: unknown;
}

export interface PendingAction {
  actionId: string;
  toolName: string;
  confirmationMessage: string;
  riskLevel: 'high' | 'low';
  toolCallCount?: number;
  resolved?: boolean;
  resolution?: 'approved' | 'denied' | 'expired';
}

export interface ChatAttachment {
  fileId: string;
  filename: string;
  sourceType: string;
  sizeBytes: number;
}

/** One message of the open conversation; ids starting "tmp-", "stream-" or "error-" are local. */
export interface ChatMessage {
  id: string;
  sessionId: string;
  role: 'user' | 'assistant';
  content: string;
  timestamp: string;
  attachments?: ChatAttachment[];
  toolCalls?: ToolCall[];
  pendingAction?: PendingAction;
  feedback?: 'up' | 'down';
  isError?: boolean;
}

export interface ChatSession {
  id: string;
  title: string;
  agentId: string;
  agentName: string;
  createdAt: string;
  updatedAt: string;
  lastMessage: string;
  lastAssistantPreview: string;
  messageCount: number;
  hasNegativeFeedback: boolean;
}

export interface ConfirmResult {
  actionId: string;
  status: string;
  content?: string;
  messageId?: string;
  timestamp?: string;
  error?: string;
  toolCalls?: ToolCall[];
}

/** A reply that is still arriving over the live channel. */
export interface StreamingReply {
  content: string;
  done: boolean;
  error: string | null;
  messageId: string | null;
  toolCalls: ToolCall[];
  pendingAction: PendingAction | null;
  confirmResult: ConfirmResult | null;
}

/** Chat state: sessions, the open conversation and replies that arrive over the live channel. */
interface AgentState {
  sessions: ChatSession[];
  messages: ChatMessage[];
  setSessions: (change: (sessions: ChatSession[]) => ChatSession[]) => void;
  setMessages: (change: (messages: ChatMessage[]) => ChatMessage[]) => void;
  /** The session whose reply is being streamed at the user's request, if any. */
  activeStream: string | null;
  startStream: (sessionId: string) => void;
  /** Forgets the streamed reply of a session once the page has taken it over. */
  dropStream: (sessionId: string) => void;
  streamingMessage: Record<string, StreamingReply>;
  appendStreamToken: (sessionId: string, content: string) => void;
  finishStream: (sessionId: string, toolCalls: ToolCall[], messageId: string | null) => void;
  failStream: (sessionId: string, error: string) => void;
  attachPendingAction: (sessionId: string, action: PendingAction) => void;
  applyConfirmResult: (sessionId: string, result: ConfirmResult) => void;
}

const emptyReply: StreamingReply = {
  content: '',
  done: false,
  error: null,
  messageId: null,
  toolCalls: [],
  pendingAction: null,
  confirmResult: null,
};

function withReply(
  state: AgentState,
  sessionId: string,
  change: (reply: StreamingReply) => Partial<StreamingReply>,
): Pick<AgentState, 'streamingMessage'> {
  const reply = state.streamingMessage[sessionId] ?? emptyReply;
  return {
    streamingMessage: { ...state.streamingMessage, [sessionId]: { ...reply, ...change(reply) } },
  };
}

export const useAgentStore = create<AgentState>()((set) => ({
  sessions: [],
  messages: [],
  setSessions: (change) => set((state) => ({ sessions: change(state.sessions) })),
  setMessages: (change) => set((state) => ({ messages: change(state.messages) })),
  activeStream: null,
  startStream: (sessionId) =>
    set((state) => ({
      activeStream: sessionId,
      streamingMessage: { ...state.streamingMessage, [sessionId]: emptyReply },
    })),
  dropStream: (sessionId) =>
    set((state) => {
      const rest = { ...state.streamingMessage };
      delete rest[sessionId];
      return {
        streamingMessage: rest,
        activeStream: state.activeStream === sessionId ? null : state.activeStream,
      };
    }),
  streamingMessage: {},
  appendStreamToken: (sessionId, content) =>
    set((state) =>
      withReply(state, sessionId, (reply) => ({
        content: (reply.done ? '' : reply.content) + content,
        done: false,
        error: null,
      })),
    ),
  finishStream: (sessionId, toolCalls, messageId) =>
    set((state) => withReply(state, sessionId, () => ({ done: true, toolCalls, messageId }))),
  failStream: (sessionId, error) =>
    set((state) => withReply(state, sessionId, () => ({ done: true, error }))),
  attachPendingAction: (sessionId, action) =>
    set((state) => withReply(state, sessionId, () => ({ pendingAction: action }))),
  applyConfirmResult: (sessionId, result) =>
    set((state) =>
      withReply(state, sessionId, () => ({ pendingAction: null, confirmResult: result })),
    ),
}));
