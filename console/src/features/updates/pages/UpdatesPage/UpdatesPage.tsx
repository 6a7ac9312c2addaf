import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useCallback, useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { errorText } from '../../../../desktop/bridge';
import { showToast } from '../../../../shared/toast/useToastStore';
import { DownloadForm } from './DownloadForm';
import { DownloadsTable } from './DownloadsTable';
import {
  checkForUpdateNow,
  deleteDownload,
  fetchDownloads,
  fetchUpdateCheck,
  updateKeys,
  type StagedDownload,
  type UpdateCheck,
} from '../../api/updates';
import { VersionBlock } from './VersionBlock';

function Section({ title, children }: { title: string; children: ReactElement }): ReactElement {
  return (
    <section className="rounded-lg border border-slate-800 bg-slate-900 p-4">
      <h2 className="mb-3 text-base font-semibold text-white">{title}</h2>
      {children}
    </section>
  );
}

function useUpdatesData() {
  const { t } = useTranslation();
  const client = useQueryClient();
  const check = useQuery({
    queryKey: updateKeys.check(),
    queryFn: ({ signal }) => fetchUpdateCheck(signal),
  });
  const downloads = useQuery({
    queryKey: updateKeys.downloads(),
    queryFn: ({ signal }) => fetchDownloads(signal),
  });
  const failure = downloads.error ?? check.error;
  const setCheck = useCallback(
    (next: UpdateCheck) => client.setQueryData(updateKeys.check(), next),
    [client],
  );
  const reloadList = useCallback(
    () => client.invalidateQueries({ queryKey: updateKeys.downloads() }),
    [client],
  );
  return {
    check: check.data ?? null,
    setCheck,
    downloads: downloads.data ?? [],
    error: failure === null ? null : errorText(failure, t('updates.loadFailed', 'Failed to load')),
    reloadList,
  };
}

export default function UpdatesPage(): ReactElement {
  const { t } = useTranslation();
  const { check, setCheck, downloads, error, reloadList } = useUpdatesData();
  const [checking, setChecking] = useState(false);

  const onCheckNow = async (): Promise<void> => {
    setChecking(true);
    try {
      setCheck(await checkForUpdateNow());
      showToast(t('updates.checkComplete', 'Update check complete.'), 'success');
    } catch (e) {
      showToast(errorText(e, t('updates.checkFailed', 'Check failed')), 'error');
    } finally {
      setChecking(false);
    }
  };
  const onDelete = async (file: StagedDownload): Promise<void> => {
    if (!window.confirm(t('updates.confirmDelete', 'Delete staged download?'))) return;
    try {
      await deleteDownload(file.filename);
      showToast(t('updates.removed', 'Removed {{name}}', { name: file.filename }), 'success');
    } catch (e) {
      showToast(errorText(e, t('updates.deleteFailed', 'Delete failed')), 'error');
    }
    await reloadList();
  };

  return (
    <div className="mx-auto flex max-w-5xl flex-col gap-4 p-6 text-slate-100">
      <header className="flex items-center justify-between">
        <h1 className="text-xl font-semibold text-white">{t('updates.title', 'Updates')}</h1>
        <button
          type="button"
          disabled={checking}
          onClick={() => void onCheckNow()}
          className="rounded-md border border-slate-700 px-3 py-1.5 text-sm hover:bg-slate-800 disabled:opacity-50"
        >
          {t('updates.checkNow', 'Check now')}
        </button>
      </header>
      {error !== null ? (
        <p role="alert" className="rounded-md border border-rose-800 bg-rose-950/50 p-3 text-sm">
          {error}
        </p>
      ) : null}
      {check !== null ? (
        <Section title={t('updates.versionTitle', 'Version')}>
          <VersionBlock check={check} />
        </Section>
      ) : null}
      <Section title={t('updates.downloadTitle', 'Download a release asset')}>
        <DownloadForm onDownloaded={() => void reloadList()} />
      </Section>
      <Section title={t('updates.stagedTitle', 'Staged downloads')}>
        <DownloadsTable downloads={downloads} onDelete={(file) => void onDelete(file)} />
      </Section>
    </div>
  );
}
