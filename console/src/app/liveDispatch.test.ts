// @vitest-environment node
import { beforeEach, describe, expect, it } from 'vitest';
import { dispatchLiveEvent } from './liveDispatch';
import { useAgentStore } from '../features/agents/store/useAgentStore';

beforeEach(() => {
  useAgentStore.setState({
    agents: [],
    stats: { activeAgents: 0, eventsToday: 0, notificationsSent: 0 },
    streamingMessage: {},
  });
});

describe('live event dispatch', () => {
  it('takes statistics, with 0 for anything that is not a number', () => {
    dispatchLiveEvent({
      type: 'stats',
      data: { activeAgents: 3, eventsToday: '9', notificationsSent: 4 },
    });
    expect(useAgentStore.getState().stats).toEqual({
      activeAgents: 3,
      eventsToday: 0,
      notificationsSent: 4,
    });
  });

  it('replaces the agent list with normalised records', () => {
    dispatchLiveEvent({ type: 'agents', data: [{ id: 5, name: 'Sorter' }, { name: 'no id' }] });
    expect(useAgentStore.getState().agents).toMatchObject([
      { id: '5', name: 'Sorter', status: 'stopped', config: {} },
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
