import type { QueryClient } from '@tanstack/react-query';
import type { LiveMessage } from '../lib/live/liveStatus';
import { agentKeys, readAgents, readStats } from '../features/agents/api/agents';
import { useAgentStore, type ToolCall } from '../features/agents/store/useAgentStore';

function optText(value: unknown): string | undefined {
  return typeof value === 'string' ? value : undefined;
}

function toolCalls(value: unknown): ToolCall[] {
  return Array.isArray(value) ? (value as ToolCall[]) : [];
}

function dispatchChat(event: LiveMessage, sessionId: string): void {
  const store = useAgentStore.getState();
  switch (event.type) {
    case 'chat_token':
      if (typeof event.content === 'string') store.appendStreamToken(sessionId, event.content);
      return;
    case 'chat_done':
      store.finishStream(sessionId, toolCalls(event.toolCalls), optText(event.messageId) ?? null);
      return;
    case 'chat_error':
      store.failStream(sessionId, optText(event.error) || 'Unknown error');
      return;
    case 'chat_action':
      if (typeof event.actionId !== 'string' || typeof event.toolName !== 'string') return;
      store.attachPendingAction(sessionId, {
        actionId: event.actionId,
        toolName: event.toolName,
        confirmationMessage: optText(event.confirmationMessage) || event.toolName,
        riskLevel: event.riskLevel === 'high' ? 'high' : 'low',
        ...(typeof event.toolCallCount === 'number' ? { toolCallCount: event.toolCallCount } : {}),
      });
      return;
    case 'chat_confirm_result':
      if (typeof event.actionId !== 'string') return;
      store.applyConfirmResult(sessionId, {
        actionId: event.actionId,
        status: optText(event.status) || 'executed',
        content: optText(event.content),
        messageId: optText(event.messageId),
        timestamp: optText(event.timestamp),
        error: optText(event.error),
        toolCalls: toolCalls(event.toolCalls),
      });
  }
}

/**
 * Moves one live event into the query cache (agents, statistics) or the chat store; other types
 * are for the pages that listen.
 */
export function dispatchLiveEvent(event: LiveMessage, client: QueryClient): void {
  const data = event.data as Record<string, unknown> | unknown[] | undefined;
  if (event.type === 'stats' && data && !Array.isArray(data)) {
    client.setQueryData(agentKeys.stats(), readStats(data));
  } else if (event.type === 'agents' && Array.isArray(data)) {
    client.setQueryData(agentKeys.list(), readAgents(data));
  } else if (typeof event.type === 'string' && event.type.startsWith('chat_')) {
    if (typeof event.sessionId === 'string') dispatchChat(event, event.sessionId);
  }
}
