import { useLayoutEffect, useRef, useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { ChatMessage } from '../../../agents/store/useAgentStore';
import { MessageBubble, type BubbleHandlers } from '../../components/MessageBubble';
import { MarkdownReply } from '../../components/MarkdownReply';
import { isLocalId } from '../../model/reply';

interface Props extends BubbleHandlers {
  messages: ChatMessage[];
  streamText: string | null;
  waiting: boolean;
}

/** Follows new messages while the reader is near the bottom; else offers "Jump to latest". */
export function MessageList({ messages, streamText, waiting, ...handlers }: Props): ReactElement {
  const { t } = useTranslation();
  const box = useRef<HTMLDivElement>(null);
  const nearBottom = useRef(true);
  const seen = useRef(messages.length);
  const [unread, setUnread] = useState(0);
  const toBottom = () => {
    const el = box.current;
    if (el !== null) el.scrollTop = el.scrollHeight;
    setUnread(0);
  };
  useLayoutEffect(() => {
    const added = Math.max(0, messages.length - seen.current);
    seen.current = messages.length;
    if (nearBottom.current) toBottom();
    else if (added > 0) setUnread((n) => n + added);
  }, [messages.length, streamText]);
  const lastUser = [...messages].reverse().find((m) => m.role === 'user' && !isLocalId(m.id));
  return (
    <div className="relative min-h-0 flex-1">
      <div
        ref={box}
        data-testid="chat-messages"
        onScroll={(event) => {
          const el = event.currentTarget;
          nearBottom.current = el.scrollHeight - el.scrollTop - el.clientHeight <= 100;
          if (nearBottom.current) setUnread(0);
        }}
        className="flex h-full flex-col gap-3 overflow-y-auto p-4"
      >
        {messages.map((message) => (
          <MessageBubble
            key={message.id}
            message={message}
            editable={!waiting && message.id === lastUser?.id}
            {...handlers}
          />
        ))}
        {streamText !== null && streamText !== '' && (
          <div className="max-w-[85%] rounded-lg bg-slate-800 p-3" data-role="assistant">
            <MarkdownReply content={streamText} />
          </div>
        )}
        {waiting && (streamText === null || streamText === '') && (
          <p role="status" className="text-sm text-slate-400">
            {t('chat.thinking', 'Thinking...')}
          </p>
        )}
      </div>
      {unread > 0 && (
        <button
          type="button"
          onClick={toBottom}
          className="absolute bottom-2 left-1/2 -translate-x-1/2 rounded-full bg-indigo-600 px-3 py-1 text-xs"
        >
          {t('chat.jump', 'Jump to latest')} ·{' '}
          {t('chat.newMessages', '{{count}} new messages', { count: unread })}
        </button>
      )}
    </div>
  );
}
