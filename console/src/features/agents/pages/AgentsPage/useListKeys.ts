import { useEffect, useRef, type RefObject } from 'react';

interface Keys {
  searchRef: RefObject<HTMLInputElement | null>;
  /** A dialog of the page is open: keys belong to it. */
  dialogOpen: boolean;
  onNew: () => void;
  onEscape: () => void;
}

function typing(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return target.isContentEditable || ['INPUT', 'TEXTAREA', 'SELECT'].includes(target.tagName);
}

/** "/" goes to the search box, "n" opens a new agent, Escape backs out; not while typing. */
export function useListKeys(keys: Keys): void {
  const latest = useRef(keys);
  useEffect(() => {
    latest.current = keys;
  });
  useEffect(() => {
    const onKey = (event: KeyboardEvent): void => {
      const { searchRef, dialogOpen, onNew, onEscape } = latest.current;
      if (dialogOpen || event.defaultPrevented || typing(event.target)) return;
      if (event.ctrlKey || event.metaKey || event.altKey) return;
      if (document.querySelector('[role="dialog"]')) return;
      if (event.key === '/') {
        event.preventDefault();
        searchRef.current?.focus();
        searchRef.current?.select();
      } else if (event.key === 'n') {
        event.preventDefault();
        onNew();
      } else if (event.key === 'Escape') {
        onEscape();
      }
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, []);
}
