import { useEffect } from 'react';
import { canvasCommand } from '../model/canvasKeys';
import { useCanvasStore } from './useCanvasStore';

interface Handlers {
  onSave: () => void;
  onToggleShortcuts: () => void;
}

/** Select all, save, undo, redo, remove and the shortcut sheet; not while typing or in a dialog. */
export function useCanvasKeys({ onSave, onToggleShortcuts }: Handlers): void {
  useEffect(() => {
    const onKey = (event: KeyboardEvent): void => {
      const command = canvasCommand(event);
      if (command === null) return;
      const store = useCanvasStore.getState();
      if (command === 'selectAll') store.selectAll();
      else if (command === 'save') onSave();
      else if (command === 'undo') store.undo();
      else if (command === 'redo') store.redo();
      else if (command === 'remove') store.removeSelection();
      else onToggleShortcuts();
      event.preventDefault();
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [onSave, onToggleShortcuts]);
}
