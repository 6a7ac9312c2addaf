import { useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Pencil, Plus, ThumbsDown, Trash2 } from 'lucide-react';
import { ConfirmDialog } from '../../../shared/ui/ConfirmDialog';
import type { ChatSession } from '../../agents/store/useAgentStore';
import { agentColour, filterSessions, relativeTime } from '../model/sessions';

interface Props {
  sessions: ChatSession[];
  activeId: string | null;
  onOpen: (session: ChatSession) => void;
  onNew: () => void;
  onRename: (session: ChatSession, title: string) => void;
  onDelete: (session: ChatSession) => void;
}

function useWhen(): (iso: string) => string {
  const { t, i18n } = useTranslation();
  return (iso) => {
    const when = relativeTime(iso, new Date());
    switch (when.kind) {
      case 'now':
        return t('chat.time.now', 'just now');
      case 'minutes':
        return t('chat.time.minutes', '{{count}}m', { count: when.count });
      case 'hours':
        return t('chat.time.hours', '{{count}}h', { count: when.count });
      case 'yesterday':
        return t('chat.time.yesterday', 'Yesterday');
      case 'days':
        return t('chat.time.days', '{{count}}d', { count: when.count });
      default:
        return when.date.toLocaleDateString(i18n.language, { month: 'short', day: 'numeric' });
    }
  };
}

function title(session: ChatSession, fallback: string): string {
  const own = session.title === 'New conversation' ? '' : session.title;
  return own || session.agentName || fallback;
}

function Row({
  session,
  active,
  onOpen,
  onRename,
  onDelete,
}: { session: ChatSession; active: boolean } & Pick<
  Props,
  'onOpen' | 'onRename' | 'onDelete'
>): ReactElement {
  const { t } = useTranslation();
  const when = useWhen();
  // "ago" reads only after a span ("5m"), not after "just now", "Yesterday" or a date.
  const started = (iso: string): string => {
    const kind = relativeTime(iso, new Date()).kind;
    return kind === 'minutes' || kind === 'hours' || kind === 'days'
      ? t('chat.sessions.started', 'Started {{when}} ago', { when: when(iso) })
      : t('chat.sessions.startedOn', 'Started {{when}}', { when: when(iso) });
  };
  const [draft, setDraft] = useState<string | null>(null);
  const name = title(session, t('chat.sessions.untitled', 'Chat'));
  const preview =
    session.lastAssistantPreview ||
    session.lastMessage ||
    (session.createdAt !== ''
      ? started(session.createdAt)
      : t('chat.sessions.new', 'New conversation'));
  const finish = (save: boolean) => {
    const next = (draft ?? '').trim();
    setDraft(null);
    if (save && next !== '' && next !== session.title) onRename(session, next);
  };
  return (
    <li className={`group rounded p-2 ${active ? 'bg-slate-800' : 'hover:bg-slate-900'}`}>
      {draft !== null ? (
        <input
          maxLength={200}
          aria-label={t('chat.sessions.rename', 'Rename')}
          value={draft}
          onChange={(event) => setDraft(event.target.value)}
          onBlur={() => finish(false)}
          onKeyDown={(event) => {
            if (event.key === 'Enter') finish(true);
            if (event.key === 'Escape') finish(false);
          }}
          className="w-full rounded bg-slate-950 px-1 text-sm"
        />
      ) : (
        <button type="button" className="w-full text-left" onClick={() => onOpen(session)}>
          <span className="flex items-center gap-2 text-sm">
            <span
              aria-hidden="true"
              className="h-2 w-2 shrink-0 rounded-full"
              style={{ backgroundColor: agentColour(session.agentId) }}
            />
            <span className="truncate font-medium">{name}</span>
            {session.hasNegativeFeedback && (
              <ThumbsDown
                aria-label={t('chat.sessions.negative', 'Has negative feedback')}
                className="h-3 w-3 text-amber-400"
              />
            )}
            <span className="ml-auto shrink-0 text-xs text-slate-400">
              {when(session.updatedAt)}
            </span>
          </span>
          <span className="block truncate text-xs text-slate-400">
            {preview}
            {session.agentName !== '' && ` · ${session.agentName}`}
          </span>
          <span className="text-xs text-slate-400">
            {t('chat.sessions.count', '{{count}} messages', { count: session.messageCount })}
          </span>
        </button>
      )}
      <span className="flex gap-1">
        <button
          type="button"
          aria-label={t('chat.sessions.rename', 'Rename')}
          onClick={() => setDraft(session.title)}
        >
          <Pencil aria-hidden="true" className="h-3 w-3" />
        </button>
        <button
          type="button"
          aria-label={t('chat.sessions.delete', 'Delete conversation')}
          onClick={() => onDelete(session)}
        >
          <Trash2 aria-hidden="true" className="h-3 w-3" />
        </button>
      </span>
    </li>
  );
}

export function SessionSidebar(props: Props): ReactElement {
  const { t } = useTranslation();
  const [query, setQuery] = useState('');
  const [doomed, setDoomed] = useState<ChatSession | null>(null);
  const shown = filterSessions(props.sessions, query);
  return (
    <nav
      aria-label={t('chat.sessions.title', 'Conversations')}
      className="flex w-72 shrink-0 flex-col gap-2 border-r border-slate-800 p-2"
    >
      <div className="flex items-center justify-between">
        <h2 className="font-semibold">{t('chat.sessions.title', 'Conversations')}</h2>
        <button
          type="button"
          onClick={props.onNew}
          className="inline-flex items-center gap-1 rounded bg-indigo-600 px-2 py-1 text-xs"
        >
          <Plus aria-hidden="true" className="h-3 w-3" />
          {t('chat.sessions.newChat', 'New chat')}
        </button>
      </div>
      {props.sessions.length >= 4 && (
        <input
          type="search"
          value={query}
          onChange={(event) => setQuery(event.target.value)}
          placeholder={t('chat.sessions.search', 'Search conversations…')}
          aria-label={t('chat.sessions.search', 'Search conversations…')}
          className="rounded bg-slate-950 px-2 py-1 text-sm"
        />
      )}
      {props.sessions.length === 0 ? (
        <p className="text-sm text-slate-400">
          {t('chat.sessions.none', 'No conversations yet')}
          <br />
          {t('chat.sessions.startBelow', 'Start a new chat below.')}
        </p>
      ) : shown.length === 0 ? (
        <p className="text-sm text-slate-400">
          {t('chat.sessions.noMatch', 'No matching conversations')}{' '}
          <button type="button" className="underline" onClick={() => setQuery('')}>
            {t('chat.sessions.clearSearch', 'Clear search')}
          </button>
        </p>
      ) : (
        <ul className="flex flex-col gap-1 overflow-y-auto">
          {shown.map((session) => (
            <Row
              key={session.id}
              session={session}
              active={session.id === props.activeId}
              onOpen={props.onOpen}
              onRename={props.onRename}
              onDelete={setDoomed}
            />
          ))}
        </ul>
      )}
      {doomed !== null && (
        <ConfirmDialog
          confirmLabel={t('chat.sessions.deleteButton', 'Delete')}
          cancelLabel={t('chat.cancel', 'Cancel')}
          title={t('chat.sessions.delete', 'Delete conversation')}
          message={t(
            'chat.sessions.deleteConfirm',
            'Delete "{{name}}" and all its messages? This cannot be undone.',
            {
              name: title(doomed, t('chat.sessions.untitled', 'Chat')),
            },
          )}
          onConfirm={() => {
            props.onDelete(doomed);
            setDoomed(null);
          }}
          onCancel={() => setDoomed(null)}
        />
      )}
    </nav>
  );
}
