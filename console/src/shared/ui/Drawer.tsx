import type { ReactElement, ReactNode } from 'react';
import * as Dialog from '@radix-ui/react-dialog';
import { X } from 'lucide-react';
import { DialogRoot, useReturnFocus } from './dialogRoot';

interface Props {
  /** The drawer's accessible name; shown as its heading unless `hideTitle`. */
  title: string;
  onClose: () => void;
  children: ReactNode;
  side: 'left' | 'right';
  /** Label of a close button in the drawer's corner; without it the content offers its own. */
  closeLabel?: string;
  hideTitle?: boolean;
  /** Extra classes for the backdrop and the panel, e.g. to leave both out on wide screens. */
  className?: string;
}

const placement = {
  left: 'left-0 border-r',
  right: 'right-0 w-[28rem] max-w-full border-l p-4',
};

/** A modal panel along one side of the window, with the same focus rules as `Modal`. */
export function Drawer({
  title,
  onClose,
  children,
  side,
  closeLabel,
  hideTitle = false,
  className = '',
}: Props): ReactElement {
  const returnFocus = useReturnFocus();
  return (
    <DialogRoot onClose={onClose}>
      <Dialog.Overlay className={`fixed inset-0 z-40 bg-black/60 ${className}`} />
      <Dialog.Content
        aria-describedby={undefined}
        onCloseAutoFocus={returnFocus}
        className={`fixed inset-y-0 z-40 overflow-y-auto border-slate-700 bg-slate-950 focus:outline-none ${placement[side]} ${className}`}
      >
        <Dialog.Title className={hideTitle ? 'sr-only' : 'pr-8 text-lg font-semibold'}>
          {title}
        </Dialog.Title>
        {children}
        {closeLabel ? (
          <Dialog.Close
            aria-label={closeLabel}
            className="absolute top-3 right-3 rounded-md p-1 text-slate-400 hover:bg-slate-800 hover:text-white"
          >
            <X aria-hidden="true" className="h-4 w-4" />
          </Dialog.Close>
        ) : null}
      </Dialog.Content>
    </DialogRoot>
  );
}
