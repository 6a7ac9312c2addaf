import { useId, type DragEvent, type ReactElement, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { Plus } from 'lucide-react';
import { DRAG_MIME, type DragPayload } from '../model/paletteItems';

interface Props {
  payload: DragPayload;
  title: string;
  subtitle?: string;
  icon?: ReactNode;
  testId: string;
  /** Puts the entry on the canvas without a drag (the keyboard's way in). */
  onAdd: (payload: DragPayload) => void;
}

/** One palette entry: drag it onto the canvas, or press its "Add" button. */
export function PaletteItemRow({
  payload,
  title,
  subtitle,
  icon,
  testId,
  onAdd,
}: Props): ReactElement {
  const { t } = useTranslation();
  const subtitleId = useId();
  const onDragStart = (event: DragEvent<HTMLLIElement>): void => {
    event.dataTransfer.setData(DRAG_MIME, JSON.stringify(payload));
    event.dataTransfer.effectAllowed = 'move';
  };
  const addLabel = t('canvas.palette.add', 'Add {{label}}', { label: title });
  return (
    <li
      draggable
      onDragStart={onDragStart}
      data-testid={testId}
      className="group flex cursor-grab items-start gap-2 rounded-md border border-slate-700 bg-slate-800/60 px-2 py-1.5 hover:border-indigo-500"
    >
      {icon}
      <div className="min-w-0 flex-1">
        <div className="truncate text-sm text-slate-100">{title}</div>
        {subtitle ? (
          <div id={subtitleId} className="truncate text-xs text-slate-400">
            {subtitle}
          </div>
        ) : null}
      </div>
      <button
        type="button"
        onClick={() => onAdd(payload)}
        aria-label={addLabel}
        aria-describedby={subtitle ? subtitleId : undefined}
        title={addLabel}
        className="shrink-0 cursor-pointer rounded p-0.5 text-slate-400 hover:bg-slate-700 hover:text-white focus-visible:ring-2 focus-visible:ring-sky-400 focus-visible:outline-none"
      >
        <Plus aria-hidden="true" className="h-4 w-4" />
      </button>
    </li>
  );
}

/** A run of palette entries: the list holds nothing but entries. */
export function PaletteList({ children }: { children: ReactNode }): ReactElement {
  return <ul className="flex flex-col gap-1">{children}</ul>;
}
