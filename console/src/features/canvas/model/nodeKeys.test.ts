import { describe, expect, it } from 'vitest';
import { nodeKeyAction, type NodeKeyAction, type NodeKeyPress } from './nodeKeys';

const press = (key: string, mods: Partial<NodeKeyPress> = {}): NodeKeyPress => ({
  key,
  ctrlKey: false,
  metaKey: false,
  altKey: false,
  ...mods,
});

// Focus is on node "b"; a connection may have started at "a", at "b" itself, or not at all.
const CASES: [string, NodeKeyPress, string | null, NodeKeyAction | null][] = [
  ['Enter inspects', press('Enter'), null, { kind: 'inspect' }],
  ['I inspects', press('i'), null, { kind: 'inspect' }],
  ['Shift+I inspects', press('I'), null, { kind: 'inspect' }],
  ['C starts', press('c'), null, { kind: 'start' }],
  ['Shift+C starts', press('C'), null, { kind: 'start' }],
  ['C on a target completes', press('c'), 'a', { kind: 'complete', from: 'a' }],
  ['Enter on a target completes', press('Enter'), 'a', { kind: 'complete', from: 'a' }],
  ['I on a target still inspects', press('i'), 'a', { kind: 'inspect' }],
  ['Enter on the start inspects', press('Enter'), 'b', { kind: 'inspect' }],
  ['C on the start gives up', press('c'), 'b', { kind: 'cancel' }],
  ['Escape gives up', press('Escape'), 'a', { kind: 'cancel' }],
  ['Escape without a connection is left alone', press('Escape'), null, null],
  ['Ctrl+C is left alone', press('c', { ctrlKey: true }), null, null],
  ['Cmd+C on a target is left alone', press('c', { metaKey: true }), 'a', null],
  ['Alt+Enter is left alone', press('Enter', { altKey: true }), null, null],
  ['Space is left to selection', press(' '), 'a', null],
  ['Arrows are left to moving', press('ArrowUp'), null, null],
  ['Delete is left to the canvas keys', press('Delete'), null, null],
];

describe('keys on a focused node', () => {
  it.each(CASES)('%s', (_what, key, connectingFrom, action) => {
    expect(nodeKeyAction(key, 'b', connectingFrom)).toEqual(action);
  });
});
