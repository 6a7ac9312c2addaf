/** Which canvas shortcut a key press stands for, and where key presses are not the canvas's. */

export type CanvasCommand = 'selectAll' | 'save' | 'undo' | 'redo' | 'remove' | 'shortcuts';

export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  target: EventTarget | null;
}

const OWN_KEYS = 'input, textarea, select, [contenteditable]:not([contenteditable="false"])';
const DIALOGS = 'dialog, [role="dialog"], [role="alertdialog"]';

/**
 * True when the key press belongs to something else: a text field, a select, editable text or
 * anything inside an open dialog, which sits over the canvas and owns what is typed in it.
 */
export function belongsElsewhere(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  return target.closest(OWN_KEYS) !== null || target.closest(DIALOGS) !== null;
}

/** The canvas command of a key press, or null when the canvas must leave it alone. */
export function canvasCommand(press: KeyPress): CanvasCommand | null {
  if (belongsElsewhere(press.target)) return null;
  const mod = press.ctrlKey || press.metaKey;
  const key = press.key.toLowerCase();
  if (mod && key === 'a') return 'selectAll';
  if (mod && key === 's') return 'save';
  if (mod && key === 'z') return press.shiftKey ? 'redo' : 'undo';
  if (mod && key === 'y') return 'redo';
  if (!mod && (press.key === 'Delete' || press.key === 'Backspace')) return 'remove';
  if (press.key === '?' || (press.key === '/' && press.shiftKey)) return 'shortcuts';
  return null;
}
