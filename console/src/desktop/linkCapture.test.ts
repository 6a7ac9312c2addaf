import { afterEach, beforeEach, describe, expect, it, vi, type Mock } from 'vitest';
import { installLinkCapture } from './linkCapture';

let open: Mock<(url: string) => unknown>;
let remove: () => void;
// What reached the page's own handlers: whether the click arrived and was still unhandled.
let reached: boolean[];
const pageHandler = (event: Event): void => {
  reached.push(!event.defaultPrevented);
  event.preventDefault(); // jsdom cannot navigate
};

beforeEach(() => {
  open = vi.fn();
  reached = [];
  remove = installLinkCapture(open);
  document.addEventListener('click', pageHandler);
});

afterEach(() => {
  remove();
  document.removeEventListener('click', pageHandler);
  document.body.innerHTML = '';
});

function click(html: string, init: MouseEventInit = {}): MouseEvent {
  document.body.innerHTML = html;
  const target = document.querySelector('[data-hit]') ?? document.querySelector('a');
  const event = new MouseEvent('click', { bubbles: true, cancelable: true, button: 0, ...init });
  target?.dispatchEvent(event);
  return event;
}

describe('link capture', () => {
  it.each<[string, string, MouseEventInit, string | null]>([
    ['a console path', '<a href="/pipelines/list">x</a>', {}, null],
    [
      'another origin',
      '<a href="https://docs.example.test/a">x</a>',
      {},
      'https://docs.example.test/a',
    ],
    [
      'an inner element of the anchor',
      '<a href="https://docs.example.test/"><span data-hit>x</span></a>',
      {},
      'https://docs.example.test/',
    ],
    ['a mail address', '<a href="mailto:ops@example.test">x</a>', {}, 'mailto:ops@example.test'],
    [
      'a new-tab console link',
      '<a href="/help" target="_blank">x</a>',
      {},
      `${window.location.origin}/help`,
    ],
    ['the control key', '<a href="https://docs.example.test/">x</a>', { ctrlKey: true }, null],
    ['the meta key', '<a href="https://docs.example.test/">x</a>', { metaKey: true }, null],
    ['the shift key', '<a href="https://docs.example.test/">x</a>', { shiftKey: true }, null],
    ['the alt key', '<a href="https://docs.example.test/">x</a>', { altKey: true }, null],
    ['the middle button', '<a href="https://docs.example.test/">x</a>', { button: 1 }, null],
    ['no anchor', '<button data-hit>x</button>', {}, null],
  ])('%s', (_, html, init, opened) => {
    const event = click(html, init);
    if (opened === null) {
      expect(open).not.toHaveBeenCalled();
      expect(reached).toEqual([true]);
    } else {
      expect(open).toHaveBeenCalledWith(opened);
      expect(event.defaultPrevented).toBe(true);
      expect(reached).toEqual([]);
    }
  });

  it('ignores clicks that a handler already took', () => {
    document.body.innerHTML = '<a href="https://docs.example.test/">x</a>';
    const anchor = document.querySelector('a');
    // Capture-phase listeners on the document run first, so pre-handle on the window instead.
    const taken = (e: Event): void => e.preventDefault();
    window.addEventListener('click', taken, true);
    anchor?.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));
    window.removeEventListener('click', taken, true);
    expect(open).not.toHaveBeenCalled();
  });

  it('stops listening when removed', () => {
    remove();
    click('<a href="https://docs.example.test/">x</a>');
    expect(open).not.toHaveBeenCalled();
  });
});
