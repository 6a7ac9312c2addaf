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

/** Chat replies that arrive over the live channel; the agents themselves are server state. */
interface AgentState {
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
