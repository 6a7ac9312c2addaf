import { useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Paperclip, ThumbsDown, ThumbsUp } from 'lucide-react';
import { CopyButton } from '../../../shared/ui/CopyButton';
import type { ChatMessage } from '../../agents/store/useAgentStore';
import { pipelineCard, stripMarker } from '../model/pipelineCard';
import { isLocalId } from '../model/reply';
import { ActionCard } from './ActionCard';
import { MarkdownReply } from './MarkdownReply';
import { PipelineCreatedCard } from './PipelineCreatedCard';

export interface BubbleHandlers {
  onAnswer: (actionId: string, confirmed: boolean) => void;
  onRate: (messageId: string, rating: 'up' | 'down') => void;
  onRetry: () => void;
  onResend: (messageId: string, text: string) => void;
}

interface Props extends BubbleHandlers {
  message: ChatMessage;
  editable: boolean;
}

function ToolCalls({ message }: { message: ChatMessage }): ReactElement | null {
  const { t } = useTranslation();
  const calls = message.toolCalls ?? [];
  if (calls.length === 0) return null;
  return (
    <details className="mt-2 text-xs text-slate-400">
      <summary>{t('chat.tools.ran', 'Ran {{count}} tool(s)', { count: calls.length })}</summary>
      <ul>
        {calls.map((call, index) => (
          <li key={`${call.toolName}-${index}`}>
            {call.toolName}
            {call.status === 'failed' && ` (${t('chat.tools.failed', 'failed')})`}
          </li>
        ))}
      </ul>
    </details>
  );
}

function UserMessage({ message, editable, onResend }: Props): ReactElement {
  const { t } = useTranslation();
  const [draft, setDraft] = useState<string | null>(null);
  return (
    <div className="ml-auto max-w-[80%] rounded-lg bg-indigo-900/60 p-3" data-role="user">
      {draft === null ? (
        <p className="whitespace-pre-wrap text-sm">{message.content}</p>
      ) : (
        <textarea
          aria-label={t('chat.edit.label', 'Edit message')}
          value={draft}
          onChange={(event) => setDraft(event.target.value)}
          className="w-full rounded bg-slate-950 p-2 text-sm"
        />
      )}
      {(message.attachments ?? []).map((file) => (
        <span
          key={file.fileId}
          className="mr-1 mt-1 inline-flex items-center gap-1 rounded bg-slate-800 px-2 text-xs"
        >
          <Paperclip aria-hidden="true" className="h-3 w-3" />
          {file.filename}
        </span>
      ))}
      {editable && draft === null && (
        <button
          type="button"
          className="mt-1 text-xs underline"
          onClick={() => setDraft(message.content)}
        >
          {t('chat.edit.start', 'Edit')}
        </button>
      )}
      {draft !== null && (
        <div className="mt-1 flex gap-2 text-xs">
          <button
            type="button"
            disabled={draft.trim() === ''}
            onClick={() => {
              onResend(message.id, draft.trim());
              setDraft(null);
            }}
          >
            {t('chat.edit.resend', 'Save & resend')}
          </button>
          <button type="button" onClick={() => setDraft(null)}>
            {t('chat.edit.cancel', 'Cancel')}
          </button>
        </div>
      )}
    </div>
  );
}

function AssistantMessage({ message, onAnswer, onRate, onRetry }: Props): ReactElement {
  const { t } = useTranslation();
  const card = pipelineCard(message.content);
  const stored = !isLocalId(message.id);
  const rateButton = (rating: 'up' | 'down', label: string) => (
    <button
      type="button"
      aria-label={label}
      aria-pressed={message.feedback === rating}
      onClick={() => onRate(message.id, rating)}
      className="rounded p-1 text-slate-400 hover:text-white aria-pressed:text-indigo-300"
    >
      {rating === 'up' ? (
        <ThumbsUp aria-hidden="true" className="h-4 w-4" />
      ) : (
        <ThumbsDown aria-hidden="true" className="h-4 w-4" />
      )}
    </button>
  );
  return (
    <div
      className={`max-w-[85%] rounded-lg p-3 ${message.isError === true ? 'border border-red-700 bg-red-950/40' : 'bg-slate-800'}`}
      data-role="assistant"
    >
      <MarkdownReply content={stripMarker(message.content)} />
      {card !== null && <PipelineCreatedCard card={card} />}
      <ToolCalls message={message} />
      {message.pendingAction !== undefined && (
        <ActionCard
          action={message.pendingAction}
          onAnswer={(confirmed) => onAnswer(message.pendingAction?.actionId ?? '', confirmed)}
        />
      )}
      <div className="mt-1 flex items-center gap-1">
        <CopyButton text={message.content} label={t('chat.copy', 'Copy')} />
        {stored && rateButton('up', t('chat.rate.up', 'Good response'))}
        {stored && rateButton('down', t('chat.rate.down', 'Bad response'))}
        {message.id.startsWith('error-') && (
          <button type="button" className="text-xs underline" onClick={onRetry}>
            {t('chat.retry', 'Retry')}
          </button>
        )}
      </div>
    </div>
  );
}

export function MessageBubble(props: Props): ReactElement {
  return props.message.role === 'user' ? (
    <UserMessage {...props} />
  ) : (
    <AssistantMessage {...props} />
  );
}
