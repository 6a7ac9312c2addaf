import { useEffect, useRef, useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Check, ChevronDown, ChevronRight } from 'lucide-react';
import { pluginName, type InstalledPlugin, type PluginTool } from '../api/mcpPlugins';

interface Props {
  plugin: InstalledPlugin;
  tools: PluginTool[];
  allTools: PluginTool[];
  selected: string[];
  readOnly: boolean;
  forceOpen: boolean;
  testidPrefix: string;
  onToggle: (names: string[], on: boolean) => void;
}

/** One plugin of the tool picker: a select-all checkbox and its tools. */
export function PluginToolGroup(props: Props): ReactElement {
  const { plugin, tools, allTools, selected, readOnly, forceOpen, testidPrefix, onToggle } = props;
  const { t } = useTranslation();
  const names = allTools.map((tool) => tool.name);
  const picked = names.filter((name) => selected.includes(name)).length;
  const [open, setOpen] = useState(picked > 0);
  const boxRef = useRef<HTMLInputElement>(null);
  useEffect(() => {
    if (boxRef.current) boxRef.current.indeterminate = picked > 0 && picked < names.length;
  }, [picked, names.length]);
  const expanded = open || forceOpen;
  const name = pluginName(plugin);
  return (
    <div
      className="rounded border border-slate-800 p-2"
      data-testid={`${testidPrefix}-plugin-${plugin.pluginId}`}
    >
      <div className="flex items-center gap-2">
        <button
          type="button"
          onClick={() => setOpen(!open)}
          aria-expanded={expanded}
          aria-label={t('plugins.picker.toggle', 'Show or hide the tools of {{name}}', { name })}
        >
          {expanded ? <ChevronDown size={14} /> : <ChevronRight size={14} />}
        </button>
        {!readOnly && (
          <input
            ref={boxRef}
            type="checkbox"
            checked={names.length > 0 && picked === names.length}
            onChange={(e) => onToggle(names, e.target.checked)}
            aria-label={t('plugins.picker.selectAll', 'Select every tool of {{name}}', { name })}
          />
        )}
        <span className="font-medium">{name}</span>
        <span className="text-xs text-slate-400">{plugin.pluginId}</span>
        {plugin.connected === false && (
          <span className="text-xs text-amber-400">
            {t('plugins.picker.notConfigured', 'not configured')}
          </span>
        )}
        <span className="ml-auto text-xs text-slate-400">
          {t('plugins.picker.picked', '{{picked}} / {{total}} tools', {
            picked,
            total: names.length,
          })}
        </span>
      </div>
      {plugin.description && <p className="ml-6 text-xs text-slate-400">{plugin.description}</p>}
      {expanded && (
        <ul className="ml-6 mt-1 space-y-1">
          {tools.map((tool) => (
            <li key={tool.name} className="flex items-start gap-2 text-sm">
              {readOnly ? (
                selected.includes(tool.name) ? (
                  <Check size={14} className="text-emerald-400" />
                ) : (
                  <span className="w-3.5" />
                )
              ) : (
                <input
                  type="checkbox"
                  checked={selected.includes(tool.name)}
                  onChange={(e) => onToggle([tool.name], e.target.checked)}
                  aria-label={tool.name}
                />
              )}
              <span>
                <span className="font-mono">{tool.name}</span>
                {tool.description && (
                  <span className="block text-xs text-slate-400">{tool.description}</span>
                )}
              </span>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
