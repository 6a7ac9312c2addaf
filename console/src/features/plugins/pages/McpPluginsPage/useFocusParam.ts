import { useEffect, useState } from 'react';

/**
 * `focus={pluginId}`: fills the search with the id, then highlights that row for 1500 ms once it
 * is rendered (looking for it up to 12 times, 50 ms apart).
 */
export function useFocusParam(focus: string | null, setQuery: (q: string) => void): string | null {
  const [highlighted, setHighlighted] = useState<string | null>(null);
  useEffect(() => {
    if (!focus) return undefined;
    setQuery(focus);
    let tries = 0;
    let clear: ReturnType<typeof setTimeout> | undefined;
    const look = setInterval(() => {
      tries += 1;
      const row = document.querySelector(`[data-testid="plugin-row-${CSS.escape(focus)}"]`);
      if (row) {
        clearInterval(look);
        row.scrollIntoView?.({ block: 'center' });
        setHighlighted(focus);
        clear = setTimeout(() => setHighlighted(null), 1500);
      } else if (tries >= 12) clearInterval(look);
    }, 50);
    return () => {
      clearInterval(look);
      if (clear) clearTimeout(clear);
    };
  }, [focus, setQuery]);
  return highlighted;
}
