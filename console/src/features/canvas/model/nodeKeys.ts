/** What a key pressed on a focused canvas node does. */

export type NodeKeyAction =
  /** Open the node in the inspector. */
  | { kind: 'inspect' }
  /** Start a connection from the node. */
  | { kind: 'start' }
  /** Connect the node where the connection started to this one. */
  | { kind: 'complete'; from: string }
  /** Give up the connection being made. */
  | { kind: 'cancel' };

export interface NodeKeyPress {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
}

/**
 * Enter or I inspects; C starts a connection, and C or Enter on another node completes it; C on
 * the starting node or Escape gives it up. Keys with Ctrl, Cmd or Alt are left to others.
 */
export function nodeKeyAction(
  press: NodeKeyPress,
  nodeId: string,
  connectingFrom: string | null,
): NodeKeyAction | null {
  if (press.ctrlKey || press.metaKey || press.altKey) return null;
  const key = press.key.length === 1 ? press.key.toLowerCase() : press.key;
  const elsewhere = connectingFrom !== null && connectingFrom !== nodeId;
  if (key === 'Escape') return connectingFrom === null ? null : { kind: 'cancel' };
  if (key === 'c') {
    if (connectingFrom === null) return { kind: 'start' };
    return elsewhere ? { kind: 'complete', from: connectingFrom } : { kind: 'cancel' };
  }
  if (key === 'Enter' && elsewhere) return { kind: 'complete', from: connectingFrom };
  if (key === 'Enter' || key === 'i') return { kind: 'inspect' };
  return null;
}
