import { useState, type FormEvent, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { Send } from 'lucide-react';

/** The chat page reads the first message from the navigation state under this name. */
export interface ChatHandOver {
  initialMessage: string;
}

export function QuickChat(): ReactElement {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const [text, setText] = useState('');
  const message = text.trim();
  const onSubmit = (event: FormEvent): void => {
    event.preventDefault();
    if (message === '') return;
    const state: ChatHandOver = { initialMessage: message };
    void navigate('/chat', { state });
  };
  const label = t('dashboard.chat.placeholder', 'Ask your agents anything...');
  return (
    <section
      aria-label={t('dashboard.chat.title', 'Quick Chat')}
      className="rounded-xl border border-slate-800 bg-slate-900 p-4"
    >
      <h2 className="mb-3 font-semibold text-slate-100">
        {t('dashboard.chat.title', 'Quick Chat')}
      </h2>
      <form onSubmit={onSubmit} className="flex gap-2">
        <input
          value={text}
          onChange={(event) => setText(event.target.value)}
          placeholder={label}
          aria-label={label}
          className="min-w-0 flex-1 rounded-md border border-slate-700 bg-slate-950 px-3 py-2 text-sm text-slate-100 placeholder:text-slate-400"
        />
        <button
          type="submit"
          disabled={message === ''}
          className="inline-flex items-center gap-1 rounded-md bg-indigo-600 px-4 py-2 text-sm font-medium text-white hover:bg-indigo-600 disabled:opacity-50"
        >
          <Send aria-hidden="true" className="h-4 w-4" />
          {t('dashboard.chat.send', 'Send')}
        </button>
      </form>
    </section>
  );
}
