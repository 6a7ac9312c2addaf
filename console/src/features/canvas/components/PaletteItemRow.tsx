import type { DragEvent, ReactElement, ReactNode } from 'react';
import { DRAG_MIME, type DragPayload } from '../model/palette';

interface Props {
  payload: DragPayload;
  title: string;
  subtitle?: string;
  icon?: ReactNode;
  testId: string;
}

/** One draggable palette entry; the drop handler reads its payload. */
export function PaletteItemRow({ payload, title, subtitle, icon, testId }: Props): ReactElement {
  const onDragStart = (event: DragEvent<HTMLDivElement>): void => {
    event.dataTransfer.setData(DRAG_MIME, JSON.stringify(payload));
    event.dataTransfer.effectAllowed = 'move';
  };
  return (
    <div
      draggable
      onDragStart={onDragStart}
      data-testid={testId}
      role="listitem"
      className="flex cursor-grab items-start gap-2 rounded-md border border-slate-700 bg-slate-800/60 px-2 py-1.5 hover:border-indigo-500"
    >
      {icon}
      <div className="min-w-0">
        <div className="truncate text-sm text-slate-100">{title}</div>
        {subtitle ? <div className="truncate text-xs text-slate-400">{subtitle}</div> : null}
      </div>
    </div>
  );
}
