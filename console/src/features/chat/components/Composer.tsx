import { useRef, useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Paperclip, Send, Square, X } from 'lucide-react';
import type { ChatAttachment } from '../../agents/store/useAgentStore';
import { uploadDocument } from '../api/chatApi';

const ACCEPT = '.pdf,.docx,.doc,.html,.txt,.md,.rtf';

interface Props {
  text: string;
  onText: (text: string) => void;
  busy: boolean;
  onSend: (text: string, attachments: ChatAttachment[]) => void;
  onStop: () => void;
}

export function Composer({ text, onText, busy, onSend, onStop }: Props): ReactElement {
  const { t } = useTranslation();
  const [files, setFiles] = useState<ChatAttachment[]>([]);
  const [upload, setUpload] = useState<{ name: string; percent: number } | null>(null);
  const [uploadError, setUploadError] = useState<string | null>(null);
  const picker = useRef<HTMLInputElement>(null);
  const submit = () => {
    if (busy || (text.trim() === '' && files.length === 0)) return;
    onSend(text.trim(), files);
    setFiles([]);
  };
  const attach = async (file: File) => {
    setUploadError(null);
    setUpload({ name: file.name, percent: 0 });
    try {
      const stored = await uploadDocument(file, (percent) =>
        setUpload({ name: file.name, percent }),
      );
      setFiles((list) => [...list, stored]);
    } catch (error) {
      setUploadError(error instanceof Error ? error.message : String(error));
    } finally {
      setUpload(null);
    }
  };
  return (
    <div className="border-t border-slate-800 p-3">
      {(files.length > 0 || upload !== null) && (
        <div className="mb-2 flex flex-wrap gap-1 text-xs">
          {files.map((file) => (
            <span
              key={file.fileId}
              className="inline-flex items-center gap-1 rounded bg-slate-800 px-2 py-0.5"
            >
              {file.filename}
              <button
                type="button"
                aria-label={t('chat.attach.remove', 'Remove {{name}}', { name: file.filename })}
                onClick={() => setFiles((list) => list.filter((f) => f.fileId !== file.fileId))}
              >
                <X aria-hidden="true" className="h-3 w-3" />
              </button>
            </span>
          ))}
          {upload !== null && <span role="status">{`${upload.name} — ${upload.percent}%`}</span>}
        </div>
      )}
      {uploadError !== null && (
        <p role="alert" className="mb-2 text-xs text-red-400">
          {uploadError}{' '}
          <button type="button" className="underline" onClick={() => setUploadError(null)}>
            {t('chat.attach.dismiss', 'Dismiss')}
          </button>
        </p>
      )}
      <div className="flex items-end gap-2">
        <input
          ref={picker}
          type="file"
          accept={ACCEPT}
          hidden
          data-testid="chat-file"
          onChange={(event) => {
            const file = event.target.files?.[0];
            event.target.value = '';
            if (file !== undefined) void attach(file);
          }}
        />
        <button
          type="button"
          aria-label={t('chat.attach.add', 'Attach a document')}
          disabled={upload !== null}
          onClick={() => picker.current?.click()}
          className="rounded p-2 hover:bg-slate-800 disabled:opacity-50"
        >
          <Paperclip aria-hidden="true" className="h-4 w-4" />
        </button>
        <textarea
          rows={1}
          value={text}
          aria-label={t('chat.input', 'Message')}
          placeholder={t('chat.placeholder', 'Type a message…')}
          onChange={(event) => {
            onText(event.target.value);
            const area = event.target;
            area.style.height = 'auto';
            area.style.height = `${Math.min(area.scrollHeight, 160)}px`;
          }}
          onKeyDown={(event) => {
            if (event.key === 'Enter' && !event.shiftKey && !event.nativeEvent.isComposing) {
              event.preventDefault();
              submit();
            }
          }}
          className="max-h-40 min-w-0 flex-1 resize-none rounded bg-slate-950 px-3 py-2 text-sm"
        />
        {busy ? (
          <button
            type="button"
            onClick={onStop}
            className="inline-flex items-center gap-1 rounded bg-red-700 px-3 py-2 text-sm"
          >
            <Square aria-hidden="true" className="h-4 w-4" />
            {t('chat.stop', 'Stop')}
          </button>
        ) : (
          <button
            type="button"
            onClick={submit}
            className="inline-flex items-center gap-1 rounded bg-indigo-600 px-3 py-2 text-sm"
          >
            <Send aria-hidden="true" className="h-4 w-4" />
            {t('chat.send', 'Send')}
          </button>
        )}
      </div>
    </div>
  );
}
