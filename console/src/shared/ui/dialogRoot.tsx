import { useState, type ReactElement, type ReactNode } from 'react';
import * as Dialog from '@radix-ui/react-dialog';

/**
 * An open modal dialog. The primitive moves focus in, keeps Tab inside, closes on Escape and on a
 * click outside; the caller decides whether a close request is obeyed (`onClose` may ignore it),
 * because the dialog stays open for as long as it is mounted.
 */
export function DialogRoot({
  onClose,
  children,
}: {
  onClose: () => void;
  children: ReactNode;
}): ReactElement {
  return (
    <Dialog.Root
      open
      onOpenChange={(open) => {
        if (!open) onClose();
      }}
    >
      <Dialog.Portal>{children}</Dialog.Portal>
    </Dialog.Root>
  );
}

/**
 * Focus goes back to whatever had it when the dialog opened. The primitive would return it only to
 * its own trigger element, and our dialogs are opened from plain buttons.
 */
export function useReturnFocus(): (event: Event) => void {
  const [opener] = useState(() =>
    document.activeElement instanceof HTMLElement ? document.activeElement : null,
  );
  return (event: Event): void => {
    event.preventDefault();
    if (opener?.isConnected) opener.focus();
  };
}
