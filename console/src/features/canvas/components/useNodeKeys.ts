import type { TFunction } from 'i18next';
import { useCallback, useState, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { REFUSALS, connectionRefusal } from '../model/connectionRules';
import { nodeKeyAction, type NodeKeyAction } from '../model/nodeKeys';
import { messageText } from '../../../lib/message';
import { useCanvasStore } from './useCanvasStore';

type OnConnect = (source: string, target: string) => void;

function inspect(id: string): void {
  useCanvasStore.setState((s) => ({
    nodes: s.nodes.map((n) => (n.selected === (n.id === id) ? n : { ...n, selected: n.id === id })),
  }));
  useCanvasStore.getState().setInspector(id);
}

/** Carries out a node key's action; answers what to announce, if anything. */
function perform(action: NodeKeyAction, id: string, onConnect: OnConnect, t: TFunction): string {
  const store = useCanvasStore.getState();
  const nodeOf = (nodeId: string) => store.nodes.find((n) => n.id === nodeId);
  const label = (nodeId: string): string => nodeOf(nodeId)?.data.label ?? nodeId;
  switch (action.kind) {
    case 'inspect':
      inspect(id);
      return '';
    case 'cancel':
      store.setConnectingFrom(null);
      return t('canvas.connect.keyCancelled', 'Connection cancelled');
    case 'start':
      if (nodeOf(id)?.type === 'sink') return messageText(t, REFUSALS.fromSink);
      store.setConnectingFrom(id);
      return t('canvas.connect.keyStart', 'Connecting from {{label}}: choose a target', {
        label: label(id),
      });
    case 'complete': {
      const refusal = connectionRefusal(nodeOf(action.from), nodeOf(id), store.edges);
      store.setConnectingFrom(null);
      onConnect(action.from, id);
      if (refusal) return messageText(t, refusal);
      return t('canvas.connect.keyDone', 'Connected {{from}} to {{to}}', {
        from: label(action.from),
        to: label(id),
      });
    }
  }
}

/**
 * Keys on a focused node: inspect it, or connect it to another node under the same rules as a
 * click. Answers the canvas's key handler and the latest sentence for a live region.
 */
export function useNodeKeys(onConnect: OnConnect): {
  onKeyDown: (event: KeyboardEvent) => void;
  announcement: string;
} {
  const { t } = useTranslation();
  const [announcement, setAnnouncement] = useState('');
  const onKeyDown = useCallback(
    (event: KeyboardEvent) => {
      const el = event.target;
      // Only the node itself: keys typed in anything inside it stay there.
      if (!(el instanceof HTMLElement) || !el.classList.contains('react-flow__node')) return;
      const id = el.dataset.id ?? '';
      const action = nodeKeyAction(event, id, useCanvasStore.getState().connectingFrom);
      if (action === null) return;
      event.preventDefault();
      const said = perform(action, id, onConnect, t);
      if (said) setAnnouncement(said);
    },
    [onConnect, t],
  );
  return { onKeyDown, announcement };
}
