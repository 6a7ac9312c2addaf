import { useEffect } from 'react';
import { useCanvasStore } from './useCanvasStore';

function isTyping(target: EventTarget | null): boolean {
  const el = target as HTMLElement | null;
  if (!el || !el.tagName) return false;
  return ['INPUT', 'TEXTAREA', 'SELECT'].includes(el.tagName) || el.isContentEditable === true;
}

interface Handlers {
  onSave: () => void;
  onToggleShortcuts: () => void;
}

/** Select all, save, undo, redo, remove and the shortcut sheet; ignored while typing. */
export function useCanvasKeys({ onSave, onToggleShortcuts }: Handlers): void {
  useEffect(() => {
    const onKey = (event: KeyboardEvent): void => {
      if (isTyping(event.target)) return;
      const store = useCanvasStore.getState();
      const mod = event.ctrlKey || event.metaKey;
      const key = event.key.toLowerCase();
      if (mod && key === 'a') store.selectAll();
      else if (mod && key === 's') onSave();
      else if (mod && key === 'z' && event.shiftKey) store.redo();
      else if (mod && key === 'z') store.undo();
      else if (mod && key === 'y') store.redo();
      else if (!mod && (event.key === 'Delete' || event.key === 'Backspace'))
        store.removeSelection();
      else if (event.key === '?' || (event.key === '/' && event.shiftKey)) onToggleShortcuts();
      else return;
      event.preventDefault();
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [onSave, onToggleShortcuts]);
}
