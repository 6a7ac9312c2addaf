import { useEffect, useRef, useState, type KeyboardEvent, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { ChevronDown, ChevronRight } from 'lucide-react';
import {
  classifyStatus,
  credentialsPath,
  pluginName,
  type InstalledPlugin,
} from '../../api/mcpPlugins';
import { ROW_HEIGHT, visibleWindow, type ListRow } from './pluginListModel';
import { StatusBadge } from './StatusBadge';

interface Props {
  rows: ListRow[];
  selected: Set<string>;
  highlighted: string | null;
  collapsed: Set<string>;
  onToggleGroup: (label: string) => void;
  onToggleSelect: (pluginId: string) => void;
  onOpen: (plugin: InstalledPlugin) => void;
}

function moveFocus(event: KeyboardEvent<HTMLElement>): void {
  if (event.key !== 'ArrowDown' && event.key !== 'ArrowUp') return;
  const list = event.currentTarget.closest('[data-testid="plugin-list"]');
  if (!list) return;
  const rows = [...list.querySelectorAll<HTMLElement>('[data-row]')];
  const at = rows.indexOf(document.activeElement as HTMLElement);
  const next = rows[at + (event.key === 'ArrowDown' ? 1 : -1)];
  if (next) {
    event.preventDefault();
    next.focus();
  }
}

function PluginRow({ plugin, props }: { plugin: InstalledPlugin; props: Props }): ReactElement {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const status = classifyStatus(plugin);
  const count = plugin.toolCount ?? plugin.tools?.length ?? 0;
  const name = pluginName(plugin);
  return (
    // The name is the row's button; its hit area stretches over the whole row, and the checkbox
    // and the configure button sit above it, so no control is nested in another.
    <div
      data-testid={`plugin-row-${plugin.pluginId}`}
      style={{ height: ROW_HEIGHT }}
      className={`relative flex items-center gap-3 border-b border-slate-800 px-3 ${props.highlighted === plugin.pluginId ? 'bg-sky-900/40' : ''}`}
    >
      <input
        type="checkbox"
        checked={props.selected.has(plugin.pluginId)}
        onChange={() => props.onToggleSelect(plugin.pluginId)}
        aria-label={t('plugins.row.select', 'Select {{name}}', { name })}
        className="relative z-10"
      />
      <div className="min-w-0 flex-1">
        <div className="flex items-center gap-2">
          <button
            type="button"
            data-row
            onClick={() => props.onOpen(plugin)}
            onKeyDown={moveFocus}
            aria-describedby={`plugin-id-${plugin.pluginId}`}
            className="text-left font-medium after:absolute after:inset-0 after:content-[''] focus-visible:outline-none focus-visible:after:ring-2 focus-visible:after:ring-sky-400"
          >
            {name}
          </button>
          <span id={`plugin-id-${plugin.pluginId}`} className="text-xs text-slate-400">
            {plugin.pluginId}
          </span>
        </div>
        <p className="truncate text-xs text-slate-400">{plugin.description}</p>
      </div>
      <StatusBadge status={status} />
      {count > 0 && (
        <span className="text-xs text-slate-400">
          {t('plugins.row.tools', '{{count}} tools', { count })}
        </span>
      )}
      <button
        type="button"
        className="relative z-10 rounded border border-slate-700 px-2 py-0.5 text-xs"
        onClick={() => void navigate(credentialsPath(plugin.pluginId))}
      >
        {status === 'connected'
          ? t('plugins.row.edit', 'Edit')
          : t('plugins.row.configure', 'Configure')}
      </button>
    </div>
  );
}

/** The plugin list, rendering only the rows near the viewport. */
export function PluginRows(props: Props): ReactElement {
  const ref = useRef<HTMLDivElement>(null);
  const [scrollTop, setScrollTop] = useState(0);
  const [viewport, setViewport] = useState(600);
  useEffect(() => {
    const box = ref.current;
    if (!box || typeof ResizeObserver === 'undefined') return undefined;
    const observer = new ResizeObserver(() => setViewport(box.clientHeight));
    observer.observe(box);
    return () => observer.disconnect();
  }, []);
  const { start, end } = visibleWindow(scrollTop, viewport, props.rows.length);
  return (
    <div
      ref={ref}
      className="overflow-y-auto rounded border border-slate-800"
      style={{ height: 600 }}
      onScroll={(e) => setScrollTop(e.currentTarget.scrollTop)}
      data-testid="plugin-list"
    >
      <div style={{ height: props.rows.length * ROW_HEIGHT, position: 'relative' }}>
        <div style={{ position: 'absolute', top: start * ROW_HEIGHT, left: 0, right: 0 }}>
          {props.rows.slice(start, end).map((row) =>
            row.kind === 'plugin' ? (
              <PluginRow key={row.key} plugin={row.plugin} props={props} />
            ) : (
              <button
                key={row.key}
                type="button"
                data-row
                style={{ height: ROW_HEIGHT }}
                className="flex w-full items-center gap-2 border-b border-slate-800 bg-slate-900 px-3 text-left text-sm font-semibold"
                onClick={() => props.onToggleGroup(row.label)}
                onKeyDown={moveFocus}
                aria-expanded={!props.collapsed.has(row.label)}
              >
                {props.collapsed.has(row.label) ? (
                  <ChevronRight size={14} />
                ) : (
                  <ChevronDown size={14} />
                )}
                {row.label} <span className="text-xs text-slate-400">({row.count})</span>
              </button>
            ),
          )}
        </div>
      </div>
    </div>
  );
}
