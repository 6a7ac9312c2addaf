import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Modal } from '../../../shared/ui/Modal';

export function ShortcutSheet({ onClose }: { onClose: () => void }): ReactElement {
  const { t } = useTranslation();
  const rows: [string, string][] = [
    ['Ctrl/⌘ + A', t('canvas.keys.selectAll', 'Select all nodes and edges')],
    ['Ctrl/⌘ + S', t('canvas.keys.save', 'Save the canvas in the browser')],
    ['Ctrl/⌘ + Z', t('canvas.keys.undo', 'Undo')],
    ['Ctrl/⌘ + Shift + Z, Ctrl/⌘ + Y', t('canvas.keys.redo', 'Redo')],
    ['Delete, Backspace', t('canvas.keys.remove', 'Remove the selection')],
    ['Enter, I', t('canvas.keys.inspect', 'Open the focused node in the inspector')],
    [
      'C',
      t(
        'canvas.keys.connect',
        'Connect from the focused node; C or Enter on another node completes it',
      ),
    ],
    ['Escape', t('canvas.keys.cancelConnect', 'Cancel the connection being made')],
    ['← ↑ → ↓', t('canvas.keys.move', 'Move the selected nodes (with Shift, further)')],
    ['?', t('canvas.keys.toggle', 'Show or hide this sheet')],
  ];
  return (
    <Modal title={t('canvas.keys.title', 'Keyboard shortcuts')} onClose={onClose}>
      <dl className="grid grid-cols-2 gap-2 text-sm">
        {rows.map(([keys, what]) => (
          <div key={keys} className="contents">
            <dt className="font-mono text-slate-300">{keys}</dt>
            <dd className="text-slate-400">{what}</dd>
          </div>
        ))}
      </dl>
    </Modal>
  );
}
