import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router';
import { beforeEach, describe, expect, it } from 'vitest';
import { renderWithProviders } from '../../../../testing/render';
import { server } from '../../../../testing/server';
import { inOneHour, signIn } from '../../../../testing/session';
import { useAgentStore } from '../../../agents/store/useAgentStore';
import { ChatPage } from './ChatPage';

const assistant = {
  id: 'sys',
  name: 'orvex-chat',
  description: '',
  status: 'running',
  engineType: 'llm',
  inputTopic: '',
  outputTopic: '',
  createdAt: '2026-01-01T00:00:00Z',
  system: true,
};
const helper = { ...assistant, id: 'h1', name: 'billing-helper', system: false };

function session(id: string, title: string, agentName = 'Orvex Assistant') {
  return {
    id,
    title,
    agentId: 'sys',
    agentName,
    messageCount: 2,
    createdAt: '2026-07-01T00:00:00Z',
  };
}

function PipelinesProbe() {
  const location = useLocation();
  return <p>pipelines {JSON.stringify(location.state)}</p>;
}

function visit(entry: { pathname: string; state?: unknown }, sessions: unknown[] = []) {
  const turns: unknown[] = [];
  server.use(
    http.get('*/api/orvex/agents', () => HttpResponse.json([assistant, helper])),
    http.get('*/api/orvex/chat/sessions', () => HttpResponse.json({ sessions })),
    http.post('*/api/orvex/chat/sessions', async ({ request }) => {
      const { agentId } = (await request.json()) as { agentId: string };
      return HttpResponse.json({ id: 'new-1', agentId, title: '' });
    }),
    http.post('*/api/orvex/chat', async ({ request }) => {
      turns.push(await request.json());
      return HttpResponse.json({
        messageId: 'r1',
        content:
          'Your pipeline **Orders Flow** is ready with **Router** (llm).\n\n' +
          '<img src=x onerror="alert(1)"> [bad](javascript:alert(1)) [docs](/agents)\n' +
          '<!-- pipeline:3f2a1b4c-1111-2222-3333-444455556666 -->',
      });
    }),
  );
  renderWithProviders(
    <MemoryRouter initialEntries={[entry]}>
      <Routes>
        <Route path="/chat" element={<ChatPage />} />
        <Route path="/chat/:agentId" element={<ChatPage />} />
        <Route path="/pipelines" element={<PipelinesProbe />} />
        <Route path="/agents" element={<p>agents list</p>} />
      </Routes>
    </MemoryRouter>,
  );
  return { turns };
}

beforeEach(() => {
  signIn(inOneHour());
  useAgentStore.setState({ messages: [], sessions: [], streamingMessage: {}, activeStream: null });
});

describe('ChatPage', () => {
  it('sends the hand-over message once, in a new session, and shows the reply safely', async () => {
    const { turns } = visit({
      pathname: '/chat',
      state: { initialMessage: 'Build me a pipeline' },
    });
    expect(await screen.findByText('Orders Flow', { selector: 'p' })).toBeInTheDocument();
    expect(turns).toEqual([
      expect.objectContaining({
        sessionId: 'new-1',
        agentId: 'sys',
        message: 'Build me a pipeline',
      }),
    ]);
    expect(document.querySelector('img')).toBe(null);
    expect(screen.getByText('bad').closest('a')).toBe(null);
    expect(screen.getByText('Router (llm)')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Open in pipeline canvas' }));
    expect(
      await screen.findByText(
        'pipelines {"loadPipelineId":"3f2a1b4c-1111-2222-3333-444455556666"}',
      ),
    ).toBeInTheDocument();
  });

  it('an internal link navigates inside the console', async () => {
    visit({ pathname: '/chat', state: { initialMessage: 'hi' } });
    const link = await screen.findByRole('link', { name: 'docs' });
    await userEvent.click(link);
    expect(await screen.findByText('agents list')).toBeInTheDocument();
  });

  it('searches sessions from four on and offers to clear a search without matches', async () => {
    visit({ pathname: '/chat' }, [
      session('1', 'Q3 plan'),
      session('2', 'Invoices'),
      session('3', 'Hiring plan'),
      session('4', 'New conversation', 'billing-helper'),
    ]);
    const search = await screen.findByRole('searchbox', { name: 'Search conversations…' });
    await userEvent.type(search, 'plan');
    const list = screen.getByRole('navigation', { name: 'Conversations' });
    expect(within(list).getByText('Q3 plan')).toBeInTheDocument();
    expect(within(list).queryByText('Invoices')).toBe(null);
    await userEvent.clear(search);
    await userEvent.type(search, 'zebra');
    await userEvent.click(screen.getByRole('button', { name: 'Clear search' }));
    // "New conversation" counts as no title: the agent name stands in.
    expect(within(list).getByText('billing-helper')).toBeInTheDocument();
  });

  it('puts a deleted session back when the server refuses', async () => {
    visit({ pathname: '/chat' }, [session('1', 'Q3 plan')]);
    server.use(
      http.delete('*/api/orvex/chat/sessions/:id', () => new HttpResponse(null, { status: 500 })),
    );
    await screen.findByText('Q3 plan');
    await userEvent.click(screen.getByRole('button', { name: 'Delete conversation' }));
    await userEvent.click(screen.getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(screen.getByText('Q3 plan')).toBeInTheDocument());
  });

  it('an agent-scoped chat hands the last question to the assistant', async () => {
    visit({ pathname: '/chat/h1' });
    expect(await screen.findByText('agent-scoped')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: '→ Ask Orvex Assistant' }));
    expect(screen.getByRole('textbox', { name: 'Message' })).toHaveValue(
      'About agent "billing-helper": ',
    );
    expect(screen.queryByText('agent-scoped')).toBe(null);
  });

  it('Save & resend drops the edited message and its successors, then sends the new text', async () => {
    const { turns } = visit({ pathname: '/chat' }, [session('1', 'Q3 plan')]);
    const deleted: string[] = [];
    server.use(
      http.get('*/api/orvex/chat/sessions/1', () =>
        HttpResponse.json({
          messages: [
            { id: 'u1', role: 'user', content: 'first question', timestamp: 1 },
            { id: 'a1', role: 'assistant', content: 'first answer', timestamp: 2 },
            { id: 'u2', role: 'user', content: 'typo questoin', timestamp: 3 },
            { id: 'a2', role: 'assistant', content: 'what?', timestamp: 4 },
          ],
        }),
      ),
      http.delete('*/api/orvex/chat/sessions/1/messages/:mid', ({ params }) => {
        deleted.push(String(params.mid));
        return new HttpResponse(null, { status: 204 });
      }),
    );
    await userEvent.click(await screen.findByText('Q3 plan'));
    await screen.findByText('what?');
    // Only the last stored user message offers editing.
    const edits = screen.getAllByRole('button', { name: 'Edit' });
    expect(edits.length).toBe(1);
    await userEvent.click(edits[0]!);
    const box = screen.getByRole('textbox', { name: 'Edit message' });
    await userEvent.clear(box);
    await userEvent.type(box, 'fixed question');
    await userEvent.click(screen.getByRole('button', { name: 'Save & resend' }));
    await screen.findByText('Orders Flow', { selector: 'p' });
    expect(deleted).toEqual(['u2']);
    expect(screen.queryByText('what?')).toBe(null);
    expect(screen.getByText('first answer')).toBeInTheDocument();
    expect(turns).toEqual([expect.objectContaining({ sessionId: '1', message: 'fixed question' })]);
  });
});
