const FRAMES = 60;

/**
 * Moves keyboard focus to a canvas node once it is on screen: a new node stays hidden until the
 * canvas has measured it, so this tries again on each frame for about a second.
 */
export function focusNodeWhenShown(id: string, frames: number = FRAMES): void {
  const selector = `.react-flow__node[data-id="${id.replace(/["\\]/g, '\\$&')}"]`;
  const el = document.querySelector<HTMLElement>(selector);
  if (el && getComputedStyle(el).visibility !== 'hidden') {
    el.focus();
    if (document.activeElement === el) return;
  }
  if (frames > 0) requestAnimationFrame(() => focusNodeWhenShown(id, frames - 1));
}
