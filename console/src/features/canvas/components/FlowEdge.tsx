import { BaseEdge, EdgeLabelRenderer, getBezierPath, type EdgeProps } from '@xyflow/react';
import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { formatNodeRate } from '../model/rates';
import type { CanvasEdgeData } from '../model/types';

export const EDGE_COLOURS: Record<string, string> = {
  flowing: '#10B981',
  error: '#EF4444',
  idle: '#64748B',
};

/** A topic edge coloured by its live status; flowing edges carry a moving dot. */
export function FlowEdge(props: EdgeProps & { data?: CanvasEdgeData }): ReactElement {
  const { t } = useTranslation();
  const { id, data, label, markerEnd, style, selected } = props;
  const [path, labelX, labelY] = getBezierPath(props);
  const status = data?.status ?? 'idle';
  const colour = EDGE_COLOURS[status] ?? EDGE_COLOURS.idle!;
  const rate = formatNodeRate(data?.eventRate ?? 0);
  return (
    <>
      <BaseEdge
        id={id}
        path={path}
        markerEnd={markerEnd}
        style={{ stroke: colour, strokeWidth: selected ? 3 : 2, ...style }}
      />
      {status === 'flowing' ? (
        <circle r="4" fill={colour}>
          <animateMotion dur="2s" repeatCount="indefinite" path={path} />
        </circle>
      ) : null}
      <EdgeLabelRenderer>
        <div
          className="nodrag nopan pointer-events-auto absolute rounded bg-slate-900/90 px-1 text-[10px] text-slate-300"
          style={{ transform: `translate(-50%, -50%) translate(${labelX}px, ${labelY}px)` }}
          data-testid={`canvas-edge-label-${id}`}
        >
          {typeof label === 'string' ? label : ''}
          {data?.eventRate
            ? ` · ${
                rate.thousands
                  ? t('canvas.node.rateK', '{{value}}K evt/min', { value: rate.value })
                  : t('canvas.node.rate', '{{value}} evt/min', { value: rate.value })
              }`
            : ''}
        </div>
      </EdgeLabelRenderer>
    </>
  );
}

export const edgeTypes = { flow: FlowEdge };
