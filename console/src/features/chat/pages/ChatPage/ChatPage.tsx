import { useCallback, useEffect, useRef, useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { useLocation, useParams } from 'react-router';
import { Download, PanelLeft } from 'lucide-react';
import { useAgentsQuery } from '../../../agents/api/agentQueries';
import type { Agent } from '../../../agents/model/agentRecord';
import { useAgentStore, type ChatAttachment } from '../../../agents/store/useAgentStore';
import { saveFile } from '../../../../desktop/saveFile';
import { createSession } from '../../api/chatApi';
import { AgentPicker } from '../../components/AgentPicker';
import { Composer } from '../../components/Composer';
import { SessionSidebar } from '../../components/SessionSidebar';
import { chooseAgent, isSystemAssistant } from '../../model/agentChoice';
import {
  absorbLiveReply,
  answerAction,
  cutFrom,
  errorMessage,
  rateMessage,
  sendMessage,
  stopSending,
} from '../../model/chatActions';
import { conversationFileName, conversationMarkdown } from '../../model/exportMarkdown';
import { sendErrorText, type ChatText } from '../../model/sendError';
import { MessageList } from './MessageList';
import { useSessions } from './useSessions';

function initialMessageOf(state: unknown): string {
  const value = (state as { initialMessage?: unknown } | null)?.initialMessage;
  return typeof value === 'string' ? value : '';
}

export function ChatPage(): ReactElement {
  const { t, i18n } = useTranslation();
  const params = useParams();
  const location = useLocation();
  const agents = useAgentsQuery().data ?? [];
  const [wanted, setWanted] = useState<string | null>(params.agentId ?? null);
  const agent = chooseAgent(agents, wanted);
  const chat = useSessions();
  const { sessionId } = chat;
  const messages = useAgentStore((s) => s.messages);
  const live = useAgentStore((s) =>
    sessionId === null ? undefined : s.streamingMessage[sessionId],
  );
  const streaming = useAgentStore((s) => s.activeStream !== null && s.activeStream === sessionId);
  const [sending, setSending] = useState(false);
  const [text, setText] = useState(() => initialMessageOf(location.state));
  const [sidebar, setSidebar] = useState(() => window.innerWidth >= 640);
  const lastText = useRef('');
  const handedOver = useRef(false);
  const translate = useCallback(
    (message: ChatText) =>
      message.key === '' ? message.text : t(message.key, message.text, message.values),
    [t],
  );

  useEffect(() => {
    if (sessionId !== null && live !== undefined) absorbLiveReply(sessionId);
  }, [sessionId, live]);
  useEffect(() => {
    useAgentStore.getState().setMessages(() => []);
    return () => {
      const { activeStream, dropStream } = useAgentStore.getState();
      if (activeStream !== null) dropStream(activeStream);
    };
  }, []);

  const send = async (body: string, attachments: ChatAttachment[]) => {
    if (sending || streaming || agent === null) return;
    if (body === '' && attachments.length === 0) return;
    setSending(true);
    setText('');
    lastText.current = body;
    try {
      let id = sessionId;
      if (id === null) {
        const session = await createSession(agent.id);
        useAgentStore.getState().setSessions((list) => [session, ...list]);
        chat.setSessionId(session.id);
        id = session.id;
      }
      await sendMessage({
        sessionId: id,
        agentId: agent.id,
        text: body,
        attachments,
        locale: i18n.language,
        translate,
      });
    } catch (error) {
      const note = errorMessage(sessionId ?? '', translate(sendErrorText(error)), new Date());
      useAgentStore.getState().setMessages((list) => [...list, note]);
    } finally {
      setSending(false);
    }
  };

  useEffect(() => {
    if (
      handedOver.current ||
      agent === null ||
      text === '' ||
      initialMessageOf(location.state) === ''
    )
      return;
    handedOver.current = true;
    void send(text, []);
  });

  const retry = () => {
    useAgentStore.getState().setMessages((list) => {
      const index = list.findLastIndex((m) => m.id.startsWith('error-'));
      return index < 0 ? list : list.filter((_, i) => i !== index);
    });
    void send(lastText.current, []);
  };

  const pickAgent = (next: Agent, prefill?: string) => {
    setWanted(next.id);
    chat.startNew();
    if (prefill !== undefined) setText(prefill);
  };

  const assistant = agents.find((a) => a.status === 'running' && isSystemAssistant(a));
  const session = chat.sessions.find((s) => s.id === sessionId);
  const exportChat = () => {
    const title = session?.title && session.title !== 'New conversation' ? session.title : '';
    const name = session?.agentName || agent?.name || '';
    const markdown = conversationMarkdown(
      {
        title,
        agentName: name,
        startedAt: session?.createdAt ?? messages[0]?.timestamp ?? '',
        exportedAt: new Date(),
      },
      messages,
    );
    void saveFile(conversationFileName(title || name), markdown, 'text/markdown;charset=utf-8');
  };
  const busy = sending || streaming;
  const lastError = messages.at(-1)?.id.startsWith('error-') === true;

  return (
    <div className="flex h-full min-h-0">
      {sidebar && (
        <SessionSidebar
          sessions={chat.sessions}
          activeId={sessionId}
          onOpen={(s) => {
            setWanted(s.agentId || wanted);
            void chat.open(s);
            if (window.innerWidth < 640) setSidebar(false);
          }}
          onNew={chat.startNew}
          onRename={(s, title) => void chat.rename(s, title)}
          onDelete={(s) => void chat.remove(s)}
        />
      )}
      <section className="flex min-w-0 flex-1 flex-col">
        <header className="flex flex-wrap items-center gap-2 border-b border-slate-800 p-2">
          <button
            type="button"
            aria-label={t('chat.sessions.toggle', 'Conversations')}
            aria-expanded={sidebar}
            onClick={() => setSidebar(!sidebar)}
          >
            <PanelLeft aria-hidden="true" className="h-4 w-4" />
          </button>
          <AgentPicker agents={agents} current={agent} onPick={(a) => pickAgent(a)} />
          {agent !== null && !isSystemAssistant(agent) && (
            <>
              <span className="rounded bg-slate-800 px-2 text-xs">
                {t('chat.agents.scoped', 'agent-scoped')}
              </span>
              {assistant !== undefined && (
                <button
                  type="button"
                  className="text-xs underline"
                  onClick={() =>
                    pickAgent(
                      assistant,
                      t('chat.agents.aboutPrefill', 'About agent "{{agent}}": {{question}}', {
                        agent: agent.name,
                        question: lastText.current,
                        interpolation: { escapeValue: false },
                      }),
                    )
                  }
                >
                  {t('chat.agents.askAssistant', '→ Ask Orvex Assistant')}
                </button>
              )}
            </>
          )}
          {messages.length > 0 && (
            <button
              type="button"
              onClick={exportChat}
              className="ml-auto inline-flex items-center gap-1 text-xs"
            >
              <Download aria-hidden="true" className="h-4 w-4" />
              {t('chat.export', 'Export as Markdown')}
            </button>
          )}
        </header>
        <MessageList
          messages={messages}
          streamText={streaming ? (live?.content ?? '') : null}
          waiting={busy}
          onAnswer={(actionId, confirmed) =>
            sessionId !== null && void answerAction(sessionId, actionId, confirmed)
          }
          onRate={(id, rating) => void rateMessage(id, rating)}
          onRetry={retry}
          onResend={(id, body) => {
            if (sessionId === null) return;
            void cutFrom(sessionId, id).then(() => send(body, []));
          }}
        />
        {lastError && !busy && (
          <button type="button" className="mx-4 self-start text-xs underline" onClick={retry}>
            {t('chat.retryLast', 'Retry last message')}
          </button>
        )}
        <Composer
          text={text}
          onText={setText}
          busy={busy}
          onSend={(body, files) => void send(body, files)}
          onStop={() => stopSending(sessionId)}
        />
      </section>
    </div>
  );
}

export default ChatPage;
