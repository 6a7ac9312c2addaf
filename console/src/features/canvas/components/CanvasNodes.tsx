import { Handle, Position, type NodeProps } from '@xyflow/react';
import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { TFunction } from 'i18next';
import { engineDescriptor } from '../../agents/model/engineTypes';
import { cutText, formatNodeRate } from '../model/rates';
import type { CanvasNodeData } from '../model/types';
import { ConnectorIcon } from './ConnectorIcon';

type Props = NodeProps & { data: CanvasNodeData };

const ENGINE_TEXT: Record<string, string> = {
  sky: 'text-sky-300',
  purple: 'text-purple-300',
  amber: 'text-amber-300',
  cyan: 'text-cyan-300',
  yellow: 'text-sky-300',
};

function ring(data: CanvasNodeData, selected: boolean): string {
  if (data.connectingFrom === true) return 'ring-2 ring-indigo-400';
  if (data.isValidTarget === true) return 'ring-2 ring-emerald-400';
  return selected ? 'ring-2 ring-indigo-500' : '';
}

// The canvas focuses the node's wrapper, not this box: the box draws its parent's focus ring.
const FOCUS_RING =
  '[:focus-visible>&]:outline-2 [:focus-visible>&]:outline-offset-2 [:focus-visible>&]:outline-sky-400';

function boxClass(data: CanvasNodeData, selected: boolean): string {
  const dim = data.dimmed === true ? 'opacity-40' : '';
  return `w-[200px] rounded-lg border border-slate-600 bg-slate-800 px-3 py-2 text-left shadow ${ring(data, selected)} ${FOCUS_RING} ${dim}`;
}

function isConfigured(data: CanvasNodeData): boolean {
  return Object.keys(data.connectorConfig ?? {}).length > 0;
}

function ConnectorNode({
  data,
  selected,
  id,
  kind,
}: Props & { kind: 'source' | 'sink' }): ReactElement {
  const { t } = useTranslation();
  const subType = data.subLabel ?? '';
  const kindName = subType.charAt(0).toUpperCase() + subType.slice(1);
  const configured = isConfigured(data);
  const tooltip = [
    data.label,
    kind === 'source'
      ? t('canvas.node.sourceOf', '{{type}} Source', { type: kindName })
      : t('canvas.node.outputOf', '{{type}} Output', { type: kindName }),
    data.description ? cutText(data.description, 240) : '',
    configured
      ? t('canvas.node.configured', 'configured')
      : t('canvas.node.clickToConfigure', 'click to configure'),
  ]
    .filter(Boolean)
    .join('\n');
  return (
    <div className={boxClass(data, selected)} title={tooltip} data-testid={`canvas-node-${id}`}>
      {kind === 'sink' ? <Handle type="target" position={Position.Left} /> : null}
      <div className="flex items-center gap-2">
        <ConnectorIcon kind={subType} />
        <span className="truncate text-sm font-medium text-slate-100">{data.label}</span>
        <span
          className={`ml-auto rounded px-1 text-[10px] font-semibold ${kind === 'source' ? 'bg-blue-900 text-blue-200' : 'bg-emerald-900 text-emerald-200'}`}
        >
          {kind === 'source'
            ? t('canvas.node.srcBadge', 'SRC')
            : t('canvas.node.sinkBadge', 'SINK')}
        </span>
      </div>
      <div className="flex items-center justify-between text-xs text-slate-400">
        <span>{subType}</span>
        {configured ? <span className="text-emerald-400">✓</span> : null}
      </div>
      {kind === 'source' ? <Handle type="source" position={Position.Right} /> : null}
    </div>
  );
}

export function SourceNode(props: Props): ReactElement {
  return <ConnectorNode {...props} kind="source" />;
}

export function SinkNode(props: Props): ReactElement {
  return <ConnectorNode {...props} kind="sink" />;
}

function agentTooltip(data: CanvasNodeData, t: TFunction): string {
  const config = data.agentConfig ?? {};
  const prompt = typeof config.systemPrompt === 'string' ? cutText(config.systemPrompt, 200) : '';
  const help = typeof config.helpText === 'string' ? config.helpText : '';
  const tools = Array.isArray(config.mcpTools) ? config.mcpTools.map(String) : [];
  const more = tools.length > 8 ? ` +${tools.length - 8}` : '';
  const toolLine = tools.length
    ? `${t('canvas.node.mcpTools', 'MCP tools')} (${tools.length}): ${tools.slice(0, 8).join(', ')}${more}`
    : '';
  return [data.label, data.description ?? '', prompt, help, toolLine].filter(Boolean).join('\n');
}

export function AgentNode({ data, selected, id }: Props): ReactElement {
  const { t } = useTranslation();
  const engine = engineDescriptor(data.engine);
  const rate = formatNodeRate(typeof data.eventRate === 'number' ? data.eventRate : 0);
  return (
    <div
      className={boxClass(data, selected)}
      title={agentTooltip(data, t)}
      data-testid={`canvas-node-${id}`}
    >
      <Handle type="target" position={Position.Left} />
      <div className="truncate text-sm font-medium text-slate-100">{data.label}</div>
      <div className="flex items-center justify-between gap-2 text-xs">
        <span className={ENGINE_TEXT[engine.colour]}>{t(engine.labelKey, engine.label)}</span>
        <span className="text-slate-400">{data.status ?? 'stopped'}</span>
      </div>
      {data.pvscStatus || data.eventRate ? (
        <div className="flex justify-between text-[10px] text-slate-400">
          <span>{data.pvscStatus ?? ''}</span>
          <span>
            {rate.thousands
              ? t('canvas.node.rateK', '{{value}}K evt/min', { value: rate.value })
              : t('canvas.node.rate', '{{value}} evt/min', { value: rate.value })}
          </span>
        </div>
      ) : null}
      <Handle type="source" position={Position.Right} />
    </div>
  );
}

export const nodeTypes = { source: SourceNode, sink: SinkNode, agent: AgentNode };
