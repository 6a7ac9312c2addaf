import type { ReactElement } from 'react';
import { pairHops, type Hop, type Trajectory } from '../../model/trajectories';

function Cell({ hop }: { hop: Hop | undefined }): ReactElement {
  if (!hop) return <td className="p-1 align-top">—</td>;
  return (
    <td className="p-1 align-top">
      {hop.label ?? hop.nodeId}
      <br />
      <span className="font-mono">{hop.output ?? '∅'}</span>
    </td>
  );
}

const side = (tr: Trajectory): string =>
  `${tr.eventId ?? ''} ${tr.outcome ?? ''} ${tr.durationMs ?? 0}ms`;

/** Hop i of A beside hop i of B; rows where they part ways are red. */
export function TrajectoryCompare({ a, b }: { a: Trajectory; b: Trajectory }): ReactElement {
  const rows = pairHops(a.hops ?? [], b.hops ?? []);
  return (
    <table className="w-full text-xs text-slate-200" data-testid="trajectory-compare">
      <thead>
        <tr>
          <th className="p-1 text-left">A: {side(a)}</th>
          <th className="p-1 text-left">B: {side(b)}</th>
        </tr>
      </thead>
      <tbody>
        {rows.map((r) => (
          <tr
            key={r.index}
            data-divergent={r.divergent}
            className={r.divergent ? 'bg-rose-950 text-rose-200' : ''}
          >
            <Cell hop={r.a} />
            <Cell hop={r.b} />
          </tr>
        ))}
      </tbody>
    </table>
  );
}
