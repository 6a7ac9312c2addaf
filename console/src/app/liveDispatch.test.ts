// @vitest-environment node
import { beforeEach, describe, expect, it } from 'vitest';
import { dispatchLiveEvent as dispatch } from './liveDispatch';
import { QueryClient } from '@tanstack/react-query';
import { useAgentStore } from '../features/agents/store/useAgentStore';
import { agentKeys } from '../features/agents/api/agents';
import type { LiveMessage } from '../lib/live/liveStatus';

let client: QueryClient;

beforeEach(() => {
  client = new QueryClient();
  useAgentStore.setState({ streamingMessage: {} });
});

const dispatchLiveEvent = (event: LiveMessage): void => dispatch(event, client);

describe('live event dispatch', () => {
  it('takes statistics, with 0 for anything that is not a number', () => {
    dispatchLiveEvent({
      type: 'stats',
      data: { activeAgents: 3, eventsToday: '9', notificationsSent: 4 },
    });
    expect(client.getQueryData(agentKeys.stats())).toEqual({
      activeAgents: 3,
      eventsToday: 0,
      notificationsSent: 4,
    });
  });

  it('replaces the agent list with normalised records', () => {
    dispatchLiveEvent({
      type: 'agents',
      data: [
        { id: '5', name: 'Sorter', status: 'PAUSED' },
        { name: 'no id' },
        { id: 6, name: 'n' },
      ],
    });
    expect(client.getQueryData(agentKeys.list())).toMatchObject([
      { id: '5', name: 'Sorter', status: 'error', config: {} },
    ]);
  });

  it('builds a streamed chat reply from its pieces', () => {
    dispatchLiveEvent({ type: 'chat_token', sessionId: 's', content: 'Hel' });
    dispatchLiveEvent({ type: 'chat_token', sessionId: 's', content: 'lo' });
    dispatchLiveEvent({
      type: 'chat_done',
      sessionId: 's',
      messageId: 'm1',
      toolCalls: [{ toolName: 'x', status: 'executed' }],
    });
    expect(useAgentStore.getState().streamingMessage.s).toMatchObject({
      content: 'Hello',
      done: true,
      messageId: 'm1',
      toolCalls: [{ toolName: 'x', status: 'executed' }],
    });
  });

  it.each([
    [
      { type: 'chat_error', sessionId: 's' },
      { error: 'Unknown error', done: true },
    ],
    [{ type: 'chat_error', sessionId: 's', error: 'quota' }, { error: 'quota' }],
    [
      {
        type: 'chat_action',
        sessionId: 's',
        actionId: 'a',
        toolName: 'send_mail',
        riskLevel: 'HIGH',
      },
      {
        pendingAction: {
          actionId: 'a',
          toolName: 'send_mail',
          confirmationMessage: 'send_mail',
          riskLevel: 'low',
        },
      },
    ],
    [
      {
        type: 'chat_action',
        sessionId: 's',
        actionId: 'a',
        toolName: 't',
        riskLevel: 'high',
        toolCallCount: 2,
        confirmationMessage: 'Sure?',
      },
      {
        pendingAction: {
          actionId: 'a',
          toolName: 't',
          confirmationMessage: 'Sure?',
          riskLevel: 'high',
          toolCallCount: 2,
        },
      },
    ],
    [
      { type: 'chat_confirm_result', sessionId: 's', actionId: 'a', content: 'done' },
      {
        pendingAction: null,
        confirmResult: { actionId: 'a', status: 'executed', content: 'done', toolCalls: [] },
      },
    ],
  ])('%j', (event, expected) => {
    dispatchLiveEvent(event);
    expect(useAgentStore.getState().streamingMessage.s).toMatchObject(expected);
  });

  it('ignores chat messages without a session and unknown types', () => {
    dispatchLiveEvent({ type: 'chat_token', content: 'x' });
    dispatchLiveEvent({ type: 'cluster-topology', data: {} });
    expect(useAgentStore.getState().streamingMessage).toEqual({});
  });
});
