// Clicks on links that leave the console (or open a new tab) go to the opener instead of the
// web view.
import { isExternalHref } from '../lib/externalHref';

function anchorOf(event: MouseEvent): HTMLAnchorElement | null {
  const path = typeof event.composedPath === 'function' ? event.composedPath() : [];
  for (const node of path) {
    if (node instanceof HTMLAnchorElement) return node;
  }
  return event.target instanceof Element ? event.target.closest('a') : null;
}

export function installLinkCapture(
  open: (url: string) => unknown,
  doc: Document = document,
): () => void {
  const onClick = (event: MouseEvent): void => {
    if (event.defaultPrevented || event.button !== 0) return;
    if (event.metaKey || event.ctrlKey || event.shiftKey || event.altKey) return;
    const anchor = anchorOf(event);
    const href = anchor?.getAttribute('href');
    if (anchor === null || href === null || href === undefined) return;
    if (anchor.target !== '_blank' && !isExternalHref(href)) return;
    event.preventDefault();
    event.stopPropagation();
    void open(anchor.href);
  };
  doc.addEventListener('click', onClick, true);
  return () => doc.removeEventListener('click', onClick, true);
}
