import { useEffect, useRef, type ReactElement, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { X } from 'lucide-react';

interface Props {
  title: string;
  onClose: () => void;
  children: ReactNode;
  /** Scroll the content back to the top whenever this value changes. */
  scrollKey?: unknown;
  wide?: boolean;
}

/** A dialog that closes on Escape, on its close button and on a click outside the card. */
export function Modal({ title, onClose, children, scrollKey, wide = false }: Props): ReactElement {
  const { t } = useTranslation();
  const bodyRef = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const onKey = (event: KeyboardEvent): void => {
      if (event.key === 'Escape') onClose();
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [onClose]);
  useEffect(() => {
    bodyRef.current?.scrollTo?.({ top: 0 });
  }, [scrollKey]);
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center p-4">
      <button
        type="button"
        aria-label={t('common.close', 'Close')}
        tabIndex={-1}
        className="absolute inset-0 cursor-default bg-black/60"
        onClick={onClose}
      />
      <div
        role="dialog"
        aria-modal="true"
        aria-label={title}
        className={`relative z-10 flex max-h-[90vh] w-full flex-col rounded-xl border border-slate-700 bg-slate-900 shadow-2xl ${wide ? 'max-w-2xl' : 'max-w-md'}`}
      >
        <button
          type="button"
          onClick={onClose}
          aria-label={t('common.close', 'Close')}
          className="absolute top-3 right-3 rounded-md p-1 text-slate-400 hover:bg-slate-800 hover:text-white"
        >
          <X aria-hidden="true" className="h-4 w-4" />
        </button>
        <div ref={bodyRef} className="overflow-y-auto p-6">
          {children}
        </div>
      </div>
    </div>
  );
}
