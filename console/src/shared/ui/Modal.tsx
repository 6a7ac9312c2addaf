import { useEffect, useRef, type ReactElement, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import * as Dialog from '@radix-ui/react-dialog';
import { X } from 'lucide-react';
import { DialogRoot, useReturnFocus } from './dialogRoot';

interface Props {
  /** The dialog's heading and accessible name. */
  title: string;
  onClose: () => void;
  children: ReactNode;
  /** Scroll the content back to the top whenever this value changes. */
  scrollKey?: unknown;
  wide?: boolean;
  /** Name the dialog without showing the heading, for content that carries its own. */
  hideTitle?: boolean;
}

/**
 * A centred dialog card. Focus moves to its first control and stays inside; Escape, the close
 * button and a click outside ask `onClose`; on closing, focus returns to the opener.
 */
export function Modal({
  title,
  onClose,
  children,
  scrollKey,
  wide = false,
  hideTitle = false,
}: Props): ReactElement {
  const { t } = useTranslation();
  const bodyRef = useRef<HTMLDivElement>(null);
  const returnFocus = useReturnFocus();
  useEffect(() => {
    bodyRef.current?.scrollTo?.({ top: 0 });
  }, [scrollKey]);
  return (
    <DialogRoot onClose={onClose}>
      <Dialog.Overlay className="fixed inset-0 z-50 bg-black/60" />
      <Dialog.Content
        aria-describedby={undefined}
        onCloseAutoFocus={returnFocus}
        className={`fixed top-1/2 left-1/2 z-50 flex max-h-[90vh] w-[calc(100%-2rem)] -translate-x-1/2 -translate-y-1/2 flex-col rounded-xl border border-slate-700 bg-slate-900 shadow-2xl focus:outline-none ${wide ? 'max-w-2xl' : 'max-w-md'}`}
      >
        <div ref={bodyRef} className="overflow-y-auto p-6">
          <Dialog.Title
            className={hideTitle ? 'sr-only' : 'mb-3 pr-8 text-lg font-semibold text-slate-100'}
          >
            {title}
          </Dialog.Title>
          {children}
        </div>
        {/* After the body, so that focus starts on the dialog's own first control. */}
        <Dialog.Close
          aria-label={t('common.close', 'Close')}
          className="absolute top-3 right-3 rounded-md p-1 text-slate-400 hover:bg-slate-800 hover:text-white"
        >
          <X aria-hidden="true" className="h-4 w-4" />
        </Dialog.Close>
      </Dialog.Content>
    </DialogRoot>
  );
}
