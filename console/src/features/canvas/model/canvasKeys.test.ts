import { afterEach, describe, expect, it } from 'vitest';
import { canvasCommand, type CanvasCommand, type KeyPress } from './canvasKeys';

/** Each target kind: how to build it, and whether the canvas may act on keys typed there. */
const TARGETS: [string, () => EventTarget | null, boolean][] = [
  ['the page body', () => document.body, true],
  ['a focused canvas node', () => make('<div class="react-flow__node" tabindex="0"></div>'), true],
  ['a toolbar button', () => make('<button>Undo</button>'), true],
  ['no target', () => null, true],
  ['a text input', () => make('<input type="text" />'), false],
  ['a checkbox', () => make('<input type="checkbox" />'), false],
  ['a textarea', () => make('<textarea></textarea>'), false],
  ['a select', () => make('<select><option>a</option></select>'), false],
  ['editable text', () => make('<div contenteditable="true"></div>'), false],
  [
    'a span in editable text',
    () => inner('<div contenteditable><p><span></span></p></div>'),
    false,
  ],
  ['text marked not editable', () => make('<div contenteditable="false"></div>'), true],
  ['a button in a dialog', () => inner('<div role="dialog"><button>OK</button></div>'), false],
  ['a field in a dialog', () => inner('<div role="dialog"><label><input /></label></div>'), false],
  ['a dialog itself', () => make('<div role="dialog" tabindex="-1"></div>'), false],
  ['a button in an alert dialog', () => inner('<div role="alertdialog"><button /></div>'), false],
  ['a button in a native dialog', () => inner('<dialog open><button>OK</button></dialog>'), false],
];

const none = { ctrlKey: false, metaKey: false, shiftKey: false };
const ctrl = { ...none, ctrlKey: true };

/** Each key press and the command it means where the canvas may act on it. */
const KEYS: [string, Omit<KeyPress, 'target'>, CanvasCommand | null][] = [
  ['Delete', { ...none, key: 'Delete' }, 'remove'],
  ['Backspace', { ...none, key: 'Backspace' }, 'remove'],
  ['Ctrl+Backspace', { ...ctrl, key: 'Backspace' }, null],
  ['Ctrl+Z', { ...ctrl, key: 'z' }, 'undo'],
  ['Cmd+Z', { ...none, metaKey: true, key: 'z' }, 'undo'],
  ['Ctrl+Shift+Z', { ...ctrl, shiftKey: true, key: 'Z' }, 'redo'],
  ['Ctrl+Y', { ...ctrl, key: 'y' }, 'redo'],
  ['Ctrl+A', { ...ctrl, key: 'a' }, 'selectAll'],
  ['Ctrl+S', { ...ctrl, key: 's' }, 'save'],
  ['?', { ...none, shiftKey: true, key: '?' }, 'shortcuts'],
  ['Shift+/', { ...none, shiftKey: true, key: '/' }, 'shortcuts'],
  ['z alone', { ...none, key: 'z' }, null],
  ['Enter', { ...none, key: 'Enter' }, null],
];

function make(html: string): Element {
  const host = document.createElement('div');
  host.innerHTML = html;
  document.body.append(host);
  return host.firstElementChild!;
}

/** The innermost element of the markup. */
function inner(html: string): Element {
  let el = make(html);
  while (el.firstElementChild) el = el.firstElementChild;
  return el;
}

afterEach(() => {
  document.body.innerHTML = '';
});

describe('canvas key commands', () => {
  const cases = TARGETS.flatMap(([where, build, free]) =>
    KEYS.map(([name, press, command]) => ({
      where,
      build,
      name,
      press,
      want: free ? command : null,
    })),
  );

  it.each(cases)('$name in $where → $want', ({ build, press, want }) => {
    expect(canvasCommand({ ...press, target: build() })).toBe(want);
  });
});
