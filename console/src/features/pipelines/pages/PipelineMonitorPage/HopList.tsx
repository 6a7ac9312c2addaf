import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { dissent, llmCallLine, type Hop } from '../../model/trajectories';

function HopItem({ hop, n }: { hop: Hop; n: number }): ReactElement {
  const { t } = useTranslation();
  const llm = hop.llmCalls ?? [];
  const mcp = hop.mcpCalls ?? [];
  const d = dissent(hop);
  return (
    <li className="flex flex-col gap-1 border-b border-slate-800 pb-2 text-xs text-slate-300">
      <div className="text-slate-100">
        {n}. [{hop.engine ?? ''}] {hop.label ?? hop.nodeId} · {hop.durationMs ?? 0}ms
      </div>
      {hop.error ? <div className="text-rose-300">{hop.error}</div> : null}
      <div>
        {t('monitor.input', 'Input')}: <span className="font-mono">{hop.input ?? '∅'}</span>
      </div>
      <div>
        {t('monitor.output', 'Output')}: <span className="font-mono">{hop.output ?? '∅'}</span>
      </div>
      {llm.length > 0 ? (
        <details>
          <summary>
            {llm.length} {t('monitor.llmCalls', 'LLM call(s)')}
          </summary>
          {llm.map((c, i) => (
            <div key={i}>{llmCallLine(c, t('monitor.tokens', 'tokens'))}</div>
          ))}
        </details>
      ) : null}
      {mcp.length > 0 ? (
        <details>
          <summary>
            {mcp.length} {t('monitor.mcpCalls', 'MCP call(s)')}
          </summary>
          {mcp.map((c, i) => (
            <div key={i}>
              {c.pluginId}.{c.toolName} ·{' '}
              {c.success ? t('monitor.callOk', 'ok') : t('monitor.callFailed', 'failed')} ·{' '}
              {c.latencyMs ?? 0} ms
            </div>
          ))}
        </details>
      ) : null}
      {d ? (
        <div className="text-amber-300">
          {t('monitor.dissent', 'PVSC dissent: ')}
          {d.accepts}/{d.total} {t('monitor.accepts', 'accepts')} (
          {d.committed ? t('monitor.committed', 'committed') : t('monitor.rejected', 'rejected')})
        </div>
      ) : null}
    </li>
  );
}

export function HopList({ hops }: { hops: Hop[] }): ReactElement {
  return (
    <ol className="flex flex-col gap-2">
      {hops.map((h, i) => (
        <HopItem key={`${h.nodeId ?? ''}-${i}`} hop={h} n={i + 1} />
      ))}
    </ol>
  );
}
