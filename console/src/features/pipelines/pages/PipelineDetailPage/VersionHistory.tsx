import { useEffect, useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import {
  deployedVersionOf,
  fetchVersionGraph,
  type VersionHistory as VersionHistoryAnswer,
} from '../../api/pipelines';
import { useDeployVersion, useVersionHistoryQuery } from '../../api/pipelineQueries';
import { ApiError } from '../../../../lib/http/errors';
import { diffPipelineGraphs, type PipelineGraphDiff } from '../../model/pipelineDiff';
import { showToast } from '../../../../shared/toast/useToastStore';
import { formatWhen } from './formatWhen';
import { VersionDiff } from './VersionDiff';

interface OpenDiff {
  version: number;
  against: number | null;
  diff: PipelineGraphDiff;
}

/** The history, hidden for a 404 or 403; another failure says so once and shows none. */
function useVersions(pipelineId: string) {
  const { t } = useTranslation();
  const query = useVersionHistoryQuery(pipelineId);
  const e = query.error;
  const hidden = e instanceof ApiError && (e.status === 404 || e.status === 403);
  const failed = e !== null && !hidden;
  useEffect(() => {
    if (failed)
      showToast(t('pipelineVersions.loadFailed', 'Could not load version history'), 'error');
  }, [failed, t]);
  const history: VersionHistoryAnswer | null = e !== null ? { versions: [] } : (query.data ?? null);
  return { history, hidden };
}

export function VersionHistory({ pipelineId }: { pipelineId: string }): ReactElement | null {
  const { t } = useTranslation();
  const { history, hidden } = useVersions(pipelineId);
  const deployMutation = useDeployVersion(pipelineId);
  const [deploying, setDeploying] = useState<number | null>(null);
  const [comparing, setComparing] = useState<number | null>(null);
  const [open, setOpen] = useState<OpenDiff | null>(null);
  if (hidden) return null;
  const live = history?.versions?.find((v) => v.deployed)?.version ?? deployedVersionOf(history);

  const deploy = async (version: number) => {
    setDeploying(version);
    try {
      await deployMutation.mutateAsync(version);
      showToast(
        t('pipelineVersions.deployed', 'Deployed version {{version}}', { version }),
        'success',
      );
    } catch (e) {
      showToast(
        e instanceof ApiError
          ? t('pipelineVersions.deployFailedStatus', 'Deploy failed (HTTP {{status}})', {
              status: e.status,
            })
          : t('pipelineVersions.deployFailed', 'Deploy failed'),
        'error',
      );
    } finally {
      setDeploying(null);
    }
  };

  const compare = async (version: number) => {
    if (open?.version === version) {
      setOpen(null);
      return;
    }
    setComparing(version);
    try {
      const chosen = await fetchVersionGraph(pipelineId, version);
      const liveGraph =
        live !== null && live !== version ? await fetchVersionGraph(pipelineId, live) : null;
      setOpen({ version, against: live, diff: diffPipelineGraphs(liveGraph, chosen) });
    } catch {
      showToast(t('pipelineVersions.diffFailed', 'Could not compute the diff'), 'error');
    } finally {
      setComparing(null);
    }
  };

  return (
    <section>
      <h2 className="font-semibold text-slate-100">
        {t('pipelineVersions.title', 'Version history')}
      </h2>
      <p className="mb-2 text-sm text-slate-400">
        {t(
          'pipelineVersions.subtitle',
          'Every save keeps a version. Compare one with the live version before you deploy it.',
        )}
      </p>
      {history === null ? (
        <p className="text-sm text-slate-400">
          {t('pipelineVersions.loading', 'Loading versions…')}
        </p>
      ) : (history.versions ?? []).length === 0 ? (
        <p className="text-sm text-slate-400">
          {t('pipelineVersions.empty', 'No versions recorded yet.')}
        </p>
      ) : (
        <ul>
          {(history.versions ?? []).map((v) => {
            const isLive = v.deployed === true || v.version === live;
            return (
              <li
                key={v.version}
                className="border-b border-slate-800 py-2 text-sm"
                data-testid={`version-${v.version}`}
              >
                <div className="flex items-center gap-2">
                  <span className="font-mono text-slate-100">v{v.version}</span>
                  {isLive ? (
                    <span className="rounded bg-emerald-500/20 px-1.5 text-xs text-emerald-300">
                      {t('pipelineVersions.live', 'live')}
                    </span>
                  ) : null}
                  <span className="flex-1 text-slate-300">
                    {v.note || '—'}
                    {v.author ? ` · ${v.author}` : ''}
                    {` · ${formatWhen(v.createdAt)}`}
                  </span>
                  {!isLive ? (
                    <>
                      <button
                        type="button"
                        disabled={comparing !== null}
                        onClick={() => void compare(v.version)}
                        className="rounded border border-slate-700 px-2 py-0.5 text-slate-200 disabled:opacity-50"
                      >
                        {t('pipelineVersions.compare', 'Compare')}
                      </button>
                      <button
                        type="button"
                        disabled={deploying !== null}
                        onClick={() => void deploy(v.version)}
                        className="rounded bg-indigo-600 px-2 py-0.5 text-white disabled:opacity-50"
                      >
                        {t('pipelineVersions.deploy', 'Deploy')}
                      </button>
                    </>
                  ) : null}
                </div>
                {open?.version === v.version ? <VersionDiff {...open} /> : null}
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}
