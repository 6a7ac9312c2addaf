import { useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Plug } from 'lucide-react';
import { placeConnectors } from '../model/connectorPlacement';
import type { ShownEntry } from '../model/connectorCatalog';
import { showToast } from '../../../shared/toast/useToastStore';
import { ConnectorPicker } from './ConnectorPicker';
import { useCanvasStore } from './useCanvasStore';

/** Adds the picked connectors as nodes in one undoable step. */
export function addPickedConnectors(
  picked: readonly ShownEntry[],
  now: number = Date.now(),
): number {
  const { nodes, edges, commit } = useCanvasStore.getState();
  const placed = placeConnectors(
    nodes,
    picked.map(({ entry, label }) => ({ type: entry.type, kind: entry.kind, label })),
    now,
  );
  if (placed.length > 0) commit({ nodes: [...nodes, ...placed], edges });
  return placed.length;
}

/** The toolbar's "Choose connectors" button and the picker it opens. */
export function ChooseConnectors(): ReactElement {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const onAdd = (picked: ShownEntry[]): void => {
    const count = addPickedConnectors(picked);
    setOpen(false);
    showToast(
      t('connectors.added', '{{count}} connector(s) added — configure each from the canvas', {
        count,
      }),
      'success',
      { duration: 2500 },
    );
  };
  return (
    <>
      <button
        type="button"
        onClick={() => setOpen(true)}
        className="flex items-center gap-1 rounded bg-slate-800 px-2 py-1 text-xs text-slate-200 hover:bg-slate-700"
      >
        <Plug aria-hidden="true" className="h-3.5 w-3.5" />
        {t('connectors.choose', 'Choose connectors')}
      </button>
      {open ? <ConnectorPicker onAdd={onAdd} onClose={() => setOpen(false)} /> : null}
    </>
  );
}
