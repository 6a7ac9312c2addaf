import { http, HttpResponse } from 'msw';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import * as liveChannel from '../../../lib/live/liveChannel';
import { resetLiveStatusForTests, updateLiveStatus } from '../../../lib/live/liveStatus';
import { server } from '../../../testing/server';
import { inOneHour, signIn } from '../../../testing/session';
import { useAgentStore, type ChatMessage } from '../../agents/store/useAgentStore';
import {
  absorbLiveReply,
  answerAction,
  rateMessage,
  sendMessage,
  stopSending,
} from './chatActions';

const translate = (text: { text: string }): string => text.text;
const messages = (): ChatMessage[] => useAgentStore.getState().messages;

beforeEach(() => {
  signIn(inOneHour());
  resetLiveStatusForTests();
  useAgentStore.setState({ messages: [], sessions: [], streamingMessage: {}, activeStream: null });
});

function withCard(resolved = false): ChatMessage {
  return {
    id: 'm1',
    sessionId: 's1',
    role: 'assistant',
    content: 'Create it?',
    timestamp: '2026-07-10T09:00:00Z',
    pendingAction: {
      actionId: 'act-1',
      toolName: 'create_pipeline',
      confirmationMessage: 'Create "Orders"?',
      riskLevel: 'high',
      resolved,
    },
  };
}

describe('sendMessage on the request path', () => {
  it('sends a message of only attachments with an empty text and replaces the temporary message', async () => {
    let body: unknown = null;
    server.use(
      http.post('*/api/orvex/chat', async ({ request }) => {
        body = await request.json();
        return HttpResponse.json({ messageId: 'r1', content: 'Read it.' });
      }),
    );
    const file = { fileId: 'f1', filename: 'a.pdf', sourceType: 'pdf', sizeBytes: 10 };
    await sendMessage({ sessionId: 's1', agentId: 'ag', text: '', attachments: [file], translate });
    expect(body).toEqual({ sessionId: 's1', message: '', agentId: 'ag', attachments: [file] });
    expect(messages().map((m) => [m.id, m.role, m.content])).toEqual([
      ['user-r1', 'user', ''],
      ['r1', 'assistant', 'Read it.'],
    ]);
    expect(messages()[0]?.attachments).toEqual([file]);
  });

  it.each([
    {
      answer: () =>
        HttpResponse.json(
          { error: 'slow down', limit: 20 },
          { status: 429, headers: { 'Retry-After': '30' } },
        ),
      text: "You've hit the rate limit (20 requests/minute). Please wait 30 second(s) before trying again.",
    },
    {
      answer: () => HttpResponse.json({ error: 'No LLM provider configured' }, { status: 400 }),
      text: 'No LLM provider configured',
    },
    {
      answer: () => new HttpResponse('oops', { status: 500 }),
      text: 'Failed to send message. Please try again.',
    },
  ])('a failed turn appends "$text" as an error', async ({ answer, text }) => {
    server.use(http.post('*/api/orvex/chat', answer));
    const t = (m: { text: string; values?: Record<string, string | number> }) =>
      m.text.replace(/\{\{(\w+)\}\}/g, (_, k: string) => String(m.values?.[k]));
    await sendMessage({
      sessionId: 's1',
      agentId: 'ag',
      text: 'hi',
      attachments: [],
      translate: t,
    });
    const last = messages().at(-1);
    expect([last?.content, last?.isError, last?.id.startsWith('error-')]).toEqual([
      text,
      true,
      true,
    ]);
  });
});

describe('sendMessage over the socket', () => {
  it('streams the reply, and stop keeps what had arrived', () => {
    updateLiveStatus({ mode: 'ws', connected: true });
    const sent = vi.spyOn(liveChannel, 'sendChatMessage').mockImplementation(() => undefined);
    const stop = vi.spyOn(liveChannel, 'sendChatStop').mockImplementation(() => undefined);
    void sendMessage({ sessionId: 's1', agentId: 'ag', text: 'hi', attachments: [], translate });
    expect(sent).toHaveBeenCalledWith('s1', 'hi', undefined);
    useAgentStore.getState().appendStreamToken('s1', 'Half an ');
    useAgentStore.getState().appendStreamToken('s1', 'answer');
    stopSending('s1');
    expect(stop).toHaveBeenCalledWith('s1');
    expect(messages().map((m) => [m.role, m.content])).toEqual([
      ['user', 'hi'],
      ['assistant', 'Half an answer'],
    ]);
    expect(useAgentStore.getState().activeStream).toBe(null);
  });

  it('a failed stream without text becomes "Error: …", and a later action card joins the reply', () => {
    updateLiveStatus({ mode: 'ws', connected: true });
    vi.spyOn(liveChannel, 'sendChatMessage').mockImplementation(() => undefined);
    void sendMessage({ sessionId: 's1', agentId: 'ag', text: 'hi', attachments: [], translate });
    useAgentStore.getState().failStream('s1', 'provider down');
    absorbLiveReply('s1');
    expect(messages().at(-1)?.content).toBe('Error: provider down');
    useAgentStore.getState().attachPendingAction('s1', withCard().pendingAction!);
    absorbLiveReply('s1');
    expect(messages().at(-1)?.pendingAction?.actionId).toBe('act-1');
    expect(useAgentStore.getState().streamingMessage).toEqual({});
  });
});

describe('answerAction', () => {
  it('a failed request leaves the card answerable again and answers over the socket', async () => {
    useAgentStore.setState({ messages: [withCard()] });
    const socket = vi.spyOn(liveChannel, 'sendChatConfirm').mockReturnValue(true);
    server.use(
      http.post('*/api/orvex/chat/confirm', () => new HttpResponse(null, { status: 500 })),
    );
    await answerAction('s1', 'act-1', true);
    expect(messages()[0]?.pendingAction?.resolved).toBe(false);
    expect(messages()[0]?.pendingAction?.resolution).toBe(undefined);
    expect(socket).toHaveBeenCalledWith('s1', 'act-1', true);
  });

  it.each([
    { status: 'executed', resolution: 'approved', appended: true },
    { status: 'failed', resolution: 'approved', appended: true },
    { status: 'expired', resolution: 'expired', appended: false },
  ])('a $status answer marks $resolution', async ({ status, resolution, appended }) => {
    useAgentStore.setState({ messages: [withCard()] });
    server.use(
      http.post('*/api/orvex/chat/confirm', () =>
        HttpResponse.json({ status, content: 'Pipeline created.', messageId: 'm2' }),
      ),
    );
    await answerAction('s1', 'act-1', true);
    expect(messages()[0]?.pendingAction).toMatchObject({ resolved: true, resolution });
    expect(messages().length).toBe(appended ? 2 : 1);
    if (appended) expect(messages()[1]?.isError === true).toBe(status === 'failed');
  });
});

describe('rateMessage', () => {
  it.each([
    { before: undefined, click: 'up', after: 'up', sent: 'up' },
    { before: 'up', click: 'up', after: undefined, sent: null },
    { before: 'up', click: 'down', after: 'down', sent: 'down' },
  ] as const)('$before then $click → $after', async ({ before, click, after, sent }) => {
    let rating: unknown = 'none';
    server.use(
      http.post('*/api/orvex/chat/feedback', async ({ request }) => {
        rating = ((await request.json()) as { rating: unknown }).rating;
        return HttpResponse.json({});
      }),
    );
    const message = { ...withCard(true), ...(before ? { feedback: before } : {}) };
    useAgentStore.setState({ messages: [message] });
    await rateMessage('m1', click);
    expect(messages()[0]?.feedback).toBe(after);
    expect(rating).toBe(sent);
  });

  it('restores the old rating when the request fails', async () => {
    server.use(
      http.post('*/api/orvex/chat/feedback', () => new HttpResponse(null, { status: 500 })),
    );
    useAgentStore.setState({ messages: [{ ...withCard(true), feedback: 'down' }] });
    await rateMessage('m1', 'up');
    expect(messages()[0]?.feedback).toBe('down');
  });
});
