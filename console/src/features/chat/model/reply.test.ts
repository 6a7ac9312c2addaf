import { describe, expect, it } from 'vitest';
import { NO_REPLY_TEXT, readHistory, readReply, SORRY_TEXT } from './reply';

const now = new Date('2026-07-10T12:00:00.000Z');
const keys = { sessionId: 's1', now };

describe('readReply', () => {
  it.each([
    { answer: { error: 'boom' }, content: SORRY_TEXT },
    { answer: {}, content: NO_REPLY_TEXT },
    { answer: null, content: NO_REPLY_TEXT },
    {
      answer: { content: '', message: 'from message', reply: 'from reply' },
      content: 'from message',
    },
    { answer: { response: 'from response', reply: 'from reply' }, content: 'from response' },
    { answer: { reply: 'only reply', error: 'ignored' }, content: 'only reply' },
    { answer: { content: 'first', message: 'second' }, content: 'first' },
  ])('$answer → $content', ({ answer, content }) => {
    expect(readReply(answer, keys).content).toBe(content);
  });

  it.each([
    { answer: { messageId: 'm1', id: 'i1' }, id: 'm1' },
    { answer: { id: 'i1' }, id: 'i1' },
    { answer: {}, id: `assistant-${now.getTime()}` },
  ])('id of $answer is $id', ({ answer, id }) => {
    expect(readReply(answer, keys).id).toBe(id);
  });

  it.each([
    { timestamp: 1783771200000, iso: '2026-07-11T12:00:00.000Z' },
    { timestamp: '2026-07-09T08:00:00Z', iso: '2026-07-09T08:00:00Z' },
    { timestamp: undefined, iso: now.toISOString() },
  ])('timestamp $timestamp → $iso', ({ timestamp, iso }) => {
    expect(readReply({ content: 'x', timestamp }, keys).timestamp).toBe(iso);
  });

  it('makes a pending action from a confirmation answer and keeps only named tool calls', () => {
    const reply = readReply(
      {
        content: 'Shall I?',
        actionType: 'pending_confirmation',
        actionId: 'a1',
        toolName: 'create_pipeline',
        toolCalls: [{ toolName: 'list_agents', status: 'executed' }, { status: 'failed' }, 'x'],
      },
      keys,
    );
    expect(reply.pendingAction).toEqual({
      actionId: 'a1',
      toolName: 'create_pipeline',
      confirmationMessage: 'create_pipeline',
      riskLevel: 'low',
    });
    expect(reply.toolCalls).toEqual([{ toolName: 'list_agents', status: 'executed' }]);
  });

  it('makes no pending action without the confirmation type', () => {
    expect(readReply({ content: 'x', actionId: 'a1', toolName: 't' }, keys).pendingAction).toBe(
      undefined,
    );
  });
});

describe('readHistory', () => {
  it('normalises roles, numeric times and ratings, from a list or under messages', () => {
    const entries = [
      { id: 'a', role: 'USER', content: 'hi', timestamp: 0, feedback: 'up' },
      { id: 'b', role: 'user', content: 'q', timestamp: '2026-01-01T00:00:00Z', feedback: 'meh' },
      { id: 'c', role: 'assistant', content: 'r', feedback: 'down' },
      { role: 'user', content: 'no id' },
    ];
    for (const answer of [entries, { messages: entries }]) {
      const list = readHistory(answer, 's9');
      expect(list.map((m) => [m.id, m.role, m.timestamp, m.feedback])).toEqual([
        ['a', 'assistant', '1970-01-01T00:00:00.000Z', 'up'],
        ['b', 'user', '2026-01-01T00:00:00Z', undefined],
        ['c', 'assistant', '1970-01-01T00:00:00.000Z', 'down'],
      ]);
    }
  });
});
