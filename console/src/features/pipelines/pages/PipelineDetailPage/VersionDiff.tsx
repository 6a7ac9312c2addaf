import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { formatEdge, type PipelineGraphDiff } from '../../model/pipelineDiff';

const tone = { added: 'text-emerald-300', removed: 'text-rose-300', changed: 'text-amber-300' };

/** What deploying a version would change against the live one. */
export function VersionDiff({
  version,
  against,
  diff,
}: {
  version: number;
  against: number | null;
  diff: PipelineGraphDiff;
}): ReactElement {
  const { t } = useTranslation();
  const lines: [string, string, string][] = [
    ...diff.nodesAdded.map((n): [string, string, string] => [
      t('pipelineVersions.nodeAdded', 'Node added'),
      String(n.id),
      tone.added,
    ]),
    ...diff.nodesRemoved.map((n): [string, string, string] => [
      t('pipelineVersions.nodeRemoved', 'Node removed'),
      String(n.id),
      tone.removed,
    ]),
    ...diff.nodesChanged.map((n): [string, string, string] => [
      t('pipelineVersions.nodeModified', 'Node modified'),
      n.label,
      tone.changed,
    ]),
    ...diff.edgesAdded.map((e): [string, string, string] => [
      t('pipelineVersions.edgeAdded', 'Connection added'),
      formatEdge(e),
      tone.added,
    ]),
    ...diff.edgesRemoved.map((e): [string, string, string] => [
      t('pipelineVersions.edgeRemoved', 'Connection removed'),
      formatEdge(e),
      tone.removed,
    ]),
  ];
  return (
    <div
      className="mt-2 rounded-md border border-slate-700 bg-slate-900 p-2"
      data-testid="version-diff"
    >
      <p className="mb-1 text-slate-300">
        {against !== null && against !== version
          ? t(
              'pipelineVersions.diffVsLive',
              'Changes if you deploy v{{version}} (vs live v{{against}}):',
              { version, against },
            )
          : t(
              'pipelineVersions.diffNoLive',
              'Changes if you deploy v{{version}} (no version live):',
              { version },
            )}
      </p>
      {diff.hasChanges ? (
        <ul>
          {lines.map(([label, value, cls], i) => (
            <li key={i} className={cls}>
              {label}: {value}
            </li>
          ))}
        </ul>
      ) : (
        <p className="text-slate-400">
          {t('pipelineVersions.noChange', 'No functional change — identical graph.')}
        </p>
      )}
    </div>
  );
}
