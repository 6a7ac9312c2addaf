import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { formatTotalRate } from '../model/rates';
import { useCanvasStore } from './useCanvasStore';

/** Live totals of the loaded pipeline; hidden while nothing reports. */
export function MetricsBar({ reportingEdges }: { reportingEdges: number }): ReactElement | null {
  const { t } = useTranslation();
  const nodes = useCanvasStore((s) => s.nodes);
  const edges = useCanvasStore((s) => s.edges);
  const name = useCanvasStore((s) => s.name);
  const reportingNodes = nodes.filter(
    (n) => typeof n.data.eventRate === 'number' || n.data.pvscStatus,
  ).length;
  if (!name || nodes.length === 0 || (reportingEdges === 0 && reportingNodes === 0)) return null;
  const total = edges.reduce((sum, e) => sum + (e.data?.eventRate ?? 0), 0);
  const active = nodes.filter(
    (n) => (n.data.eventRate ?? 0) > 0 || n.data.status === 'running',
  ).length;
  const count = (status: string) =>
    edges.filter((e) => (e.data?.status ?? 'idle') === status).length;
  const nodeErrors = nodes.filter(
    (n) => n.data.status === 'error' || Boolean(n.data.errorMessage),
  ).length;
  return (
    <div
      className="absolute bottom-3 left-14 z-10 flex gap-3 rounded-lg border border-slate-700 bg-slate-900/95 px-3 py-1.5 text-xs text-slate-300"
      data-testid="metrics-bar"
    >
      <span className="font-semibold">{name}</span>
      <span>
        {t('canvas.metrics.rate', '{{value}} evt/min', { value: formatTotalRate(total) })}
      </span>
      <span>
        {t('canvas.metrics.nodes', '{{active}}/{{total}} nodes', { active, total: nodes.length })}
      </span>
      <span className="text-emerald-400">
        {t('canvas.metrics.flowing', '{{count}} flowing', { count: count('flowing') })}
      </span>
      <span>{t('canvas.metrics.idle', '{{count}} idle', { count: count('idle') })}</span>
      <span className="text-rose-400">
        {t('canvas.metrics.errors', '{{count}} errors', { count: count('error') + nodeErrors })}
      </span>
      {reportingEdges < edges.length ? (
        <span>
          {t('canvas.metrics.reporting', '{{sampled}}/{{total}} edges reporting', {
            sampled: reportingEdges,
            total: edges.length,
          })}
        </span>
      ) : null}
    </div>
  );
}
